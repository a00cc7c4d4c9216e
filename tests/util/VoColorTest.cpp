/*
 * Checks the conversion between byte colours and six-digit RRGGBB text in both directions,
 * including which malformed texts are still accepted and which give no value.
 */
#include "util/VoColor.h"

#include <gtest/gtest.h>

namespace Vo {
namespace {

TEST(VoColorTest, HexRoundTrips) {
    // 255, 128 and 0 become FF, 80 and 00. The alpha of 7 leaves no trace in the text.
    EXPECT_EQ(VoColor::ColorToHex({255, 128, 0, 7}), "FF8000");
    EXPECT_EQ(VoColor::ColorToHex({1, 10, 171, 255}), "010AAB");
    for (const char* text : {"FF8000", "ff8000", "Ff8000xyz", "F\t8000", "ff80 0"}) {
        SCOPED_TRACE(text);
        const auto c = VoColor::HexToColor(text);
        ASSERT_TRUE(c.has_value());
        // Red is left out because it differs: the pair "F\t" reads as 15, not 255.
        EXPECT_EQ(c->g, 128.0f / 255.0f);
        EXPECT_EQ(c->b, 0.0f);
        EXPECT_EQ(c->a, 1.0f);
    }
    EXPECT_EQ(VoColor::HexToColor("FF8000")->r, 1.0f);
    EXPECT_EQ(VoColor::HexToColor(" F8000")->r, 15.0f / 255.0f);
    for (int v = 0; v < 256; ++v) {
        const platform::Color32 bytes{static_cast<std::uint8_t>(v),
                                      static_cast<std::uint8_t>(255 - v),
                                      static_cast<std::uint8_t>(v / 2), 255};
        const auto back = VoColor::HexToColor(VoColor::ColorToHex(bytes));
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(platform::Color32::From(*back), bytes);
    }
}

TEST(VoColorTest, RejectsShortOrNonHexText) {
    // Two blanks make a pair without any digit and are rejected, while the single leading blank
    // above is accepted.
    for (const char* text : {"", "FF80", "FF800", "#FF8000", "0xFF80", "GG8000", "FF8G00", "  8000",
                             "FF-100", "+F8000"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(VoColor::HexToColor(text).has_value());
    }
}

}  // namespace
}  // namespace Vo
