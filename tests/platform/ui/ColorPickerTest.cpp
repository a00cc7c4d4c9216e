#include "platform/ui/ColorPicker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"

namespace platform {
namespace {

TEST(ColorPickerTest, EveryPickIsReportedAndTheFieldMapsHueAcrossSaturationDown) {
    Engine engine;
    auto& picker = engine.CreateObject("ColorPicker").AddComponent<ColorPicker>();
    // Before any pick the marker stands on the colour it holds, white: the bottom row.
    EXPECT_EQ(picker.color().g, 1.0f);
    EXPECT_EQ(picker.marker().y, 1.0f);
    std::vector<Color> seen;
    int late = 0;
    const int first = picker.SubscribeColorChanged([&](Color c) {
        seen.push_back(c);
        if (!late) late = picker.SubscribeColorChanged([&](Color) { seen.push_back({}); });
    });

    picker.PickAt(0.0f, 0.0f);      // top-left: pure red
    picker.PickAt(0.0f, 0.0f);      // the same colour again is still a pick
    picker.PickAt(1.0f / 3, 2.0f);  // clamped to the bottom: white
    ASSERT_EQ(seen.size(), 5u) << "the late subscriber first hears the second pick";
    EXPECT_EQ(seen[0].r, 1.0f);
    EXPECT_EQ(seen[0].g, 0.0f);
    EXPECT_EQ(seen[3].g, 1.0f);
    EXPECT_EQ(seen[3].r, 1.0f) << "no saturation at the bottom";

    picker.UnsubscribeColorChanged(first);
    picker.UnsubscribeColorChanged(late);
    seen.clear();
    picker.Pick({0.2f, 0.6f, 1.0f, 1.0f});
    EXPECT_TRUE(seen.empty());
    EXPECT_FLOAT_EQ(picker.color().g, 0.6f);
    EXPECT_NEAR(picker.marker().y, 0.2f, 1e-5) << "the marker follows a typed colour";
}

}  // namespace
}  // namespace platform
