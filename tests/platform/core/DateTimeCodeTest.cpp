/*
 * Checks DateTimeCode in both directions: packing a local time and its offset into one signed
 * 64-bit code, and reading such a code back from a number or from stored decimal text. The first
 * test runs each case through both readers and then looks at the bits of a code directly. The
 * second feeds the text reader input it has to turn down, and tells text that is no number from a
 * number that is no valid time.
 */
#include "platform/core/DateTimeCode.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace platform {
namespace {

constexpr std::int64_t kHour = 3600 * DateTime::kTicksPerSecond;

// Two cases have a local time smaller than their offset: 2 h at +7 h puts the UTC instant at -5 h,
// and tick 0 at the widest offset goes lower still. Both must come back exactly, although the
// instant lies before tick 0.
TEST(DateTimeCodeTest, ALocalTimeRoundTripsThroughItsUtcInstant) {
    const struct {
        const char* what;
        DateTime local;
        std::int64_t offset;
    } cases[] = {
        {"Bangkok evening", DateTime::FromCivil(2026, 1, 2, 19, 0, 0), 7 * kHour},
        {"west of UTC", DateTime::FromCivil(2026, 7, 1, 3, 30, 0), -5 * kHour},
        {"UTC", DateTime::FromCivil(2026, 1, 1), 0},
        {"year one, ahead of UTC", DateTime{2 * kHour}, 7 * kHour},
        {"the last tick", DateTime{DateTimeCode::kMaxTicks}, 0},
        {"tick 0 at the widest offset", DateTime{0}, DateTimeCode::kMaxOffsetTicks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t code = DateTimeCode::EncodeLocal(c.local, c.offset);
        EXPECT_LT(code, 0) << "bit 63 marks a local time";
        EXPECT_EQ(DateTimeCode::Decode(code, c.offset), c.local);
        const auto text = DateTimeCode::DecodeText(std::to_string(code), c.offset);
        EXPECT_EQ(text.problem, DateTimeCode::TextProblem::None);
        EXPECT_EQ(text.local, c.local);
    }
    // The code holds the UTC instant: read with another offset it is the same moment there.
    const std::int64_t code =
        DateTimeCode::EncodeLocal(DateTime::FromCivil(2026, 1, 2, 19, 0, 0), 7 * kHour);
    // The mask drops the marker bits and leaves the ticks of the instant: 19:00 at +7 h is stored
    // as 12:00.
    EXPECT_EQ(static_cast<std::uint64_t>(code) & DateTimeCode::kTicksMask,
              static_cast<std::uint64_t>(DateTime::FromCivil(2026, 1, 2, 12, 0, 0).ticks));
    EXPECT_EQ(DateTimeCode::Decode(code, 0), DateTime::FromCivil(2026, 1, 2, 12, 0, 0));
    // Zero is tick 0, the earliest time, whatever the offset.
    EXPECT_EQ(DateTimeCode::Decode(0, 7 * kHour), DateTime{0});
}

TEST(DateTimeCodeTest, StoredTextsThatAreNoUsableCodeReadAsNoTime) {
    // This fits in an int64, so it parses, and has to fail on its range instead of on its form.
    const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
    // One tick past the last, with the UTC mask added: the range check must look at the ticks
    // without the mask.
    const std::string utcPastEnd = std::to_string(
        static_cast<std::int64_t>(DateTimeCode::kUtcMask) + DateTimeCode::kMaxTicks + 1);
    const struct {
        std::string text;
        DateTimeCode::TextProblem problem;
    } cases[] = {
        {"", DateTimeCode::TextProblem::NotDecimal},
        {"abc", DateTimeCode::TextProblem::NotDecimal},
        {"12x", DateTimeCode::TextProblem::NotDecimal},
        {" 12", DateTimeCode::TextProblem::NotDecimal},
        {"+12", DateTimeCode::TextProblem::NotDecimal},
        {"0x1F", DateTimeCode::TextProblem::NotDecimal},
        {"1.5", DateTimeCode::TextProblem::NotDecimal},
        {"99999999999999999999", DateTimeCode::TextProblem::NotDecimal},  // past int64
        {"-", DateTimeCode::TextProblem::NotDecimal},
        {std::to_string(DateTimeCode::kMaxTicks + 1), DateTimeCode::TextProblem::OutOfRange},
        {max, DateTimeCode::TextProblem::OutOfRange},
        {utcPastEnd, DateTimeCode::TextProblem::OutOfRange},
        // A local code whose UTC instant is the last tick: seven hours ahead is past the end.
        {std::to_string(DateTimeCode::EncodeLocal(DateTime{DateTimeCode::kMaxTicks}, 0)),
         DateTimeCode::TextProblem::OutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        const auto d = DateTimeCode::DecodeText(c.text, 7 * kHour);
        EXPECT_EQ(d.problem, c.problem);
        // A rejected text carries no time at all, so a caller can't take a default value for a
        // real one.
        EXPECT_FALSE(d.local.has_value());
    }
    // An offset no clock can have is clamped to 14 hours rather than overflowing.
    EXPECT_TRUE(DateTimeCode::Decode(DateTimeCode::EncodeLocal(DateTime{kHour}, 0),
                                     std::numeric_limits<std::int64_t>::max())
                    .has_value());
}

}  // namespace
}  // namespace platform
