/*
 * Checks DateTime conversions against fixed tables, then drives a ManualClock through engine
 * frames. The table tests take civil fields, ticks and ISO text through one another and feed the
 * parser good and bad input. The engine tests install a clock with SetClock, advance it with Step
 * and compare UTC and local readings, so each expected time is the start plus frame count times
 * frame length.
 */
#include "platform/core/WallClock.h"

#include <array>
#include <memory>
#include <string>

#include "platform/core/EngineFixture.h"

namespace platform {
namespace {

// Ticks are 100-nanosecond steps from 0001-01-01T00:00:00, so a second is 10,000,000 of them. The
// first row is therefore zero, and the last lies one second short of year 10000.
struct CivilCase {
    int y, mo, d, h, mi, s;
    std::int64_t ticks;
    const char* iso;
};

// Ticks computed independently of the code under test.
constexpr CivilCase kCivil[] = {
    {1, 1, 1, 0, 0, 0, 0, "0001-01-01T00:00:00Z"},
    {1970, 1, 1, 0, 0, 0, 621355968000000000, "1970-01-01T00:00:00Z"},
    {1900, 2, 28, 23, 59, 59, 599317055990000000, "1900-02-28T23:59:59Z"},
    {2000, 3, 1, 12, 30, 45, 630875106450000000, "2000-03-01T12:30:45Z"},
    {2024, 2, 29, 0, 0, 0, 638447616000000000, "2024-02-29T00:00:00Z"},
    {2026, 12, 22, 8, 0, 0, 639335232000000000, "2026-12-22T08:00:00Z"},
    {9999, 12, 31, 23, 59, 59, 3155378975990000000, "9999-12-31T23:59:59Z"},
};

TEST(WallClockTest, CivilTimeAndTicksRoundTrip) {
    for (const CivilCase& c : kCivil) {
        SCOPED_TRACE(c.iso);
        const DateTime dt = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(dt.ticks, c.ticks);
        int y, mo, d, h, mi, s;
        dt.ToCivil(y, mo, d, h, mi, s);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array{y, mo, d, h, mi, s}), (std::array{c.y, c.mo, c.d, c.h, c.mi, c.s}));
        EXPECT_EQ(dt.ToIso8601(), c.iso);
        EXPECT_EQ(DateTime::ParseIso8601(c.iso), dt);
    }
    // The day after a leap day, and the last second before it.
    EXPECT_EQ(DateTime::FromCivil(2024, 3, 1).ticks - DateTime::FromCivil(2024, 2, 29).ticks,
              DateTime::kTicksPerDay);
    EXPECT_EQ(DateTime::FromCivil(2024, 2, 29).AddSeconds(-1).ToIso8601(), "2024-02-28T23:59:59Z");
}

TEST(WallClockTest, ParsesUtcAndOffsetForms) {
    const DateTime utc = DateTime::FromCivil(2026, 12, 22, 8, 0, 0);
    // An offset is subtracted to reach UTC: 15:00 at +07:00 is 08:00, and 06:00 on the 23rd at
    // +22:00 falls back to 08:00 on the 22nd. Text without a suffix counts as UTC, and a bare date
    // as midnight.
    const struct {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"2026-12-22T08:00:00Z", utc},      {"2026-12-22T08:00:00", utc},
        {"2026-12-22T15:00:00+07:00", utc}, {"2026-12-22T04:30:00-03:30", utc},
        {"2026-12-23T06:00:00+22:00", utc}, {"2026-12-22", DateTime::FromCivil(2026, 12, 22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::ParseIso8601(c.text);
        // Stops the test here, because the next line would dereference an empty optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->ToIso8601(), c.expected.ToIso8601());
    }
}

// Signs inside a field, as in "-1" or "+-1", are listed because a plain integer reader would
// accept them. 2025-02-29 fails where 2024-02-29 passes, and year 0 lies before tick zero.
TEST(WallClockTest, RejectsMalformedText) {
    for (const char* text : {
             "",
             "tomorrow",
             "2026",
             "2026-12",
             "2026-12-22T",
             "2026-12-22T08:00Z",
             "2026-12-22 08:00:00Z",
             "2026-12-22T08:00:00ZZ",
             "2026-12-22T08:00:00+07",
             "2026-12-22T08:00:00+0700",
             "2026-12-22T08:00:00+07:0x",
             "2026-12-22T08:00:00+-1:00",
             "2026-13-01T00:00:00Z",
             "2026-00-10T00:00:00Z",
             "2026-12-32T00:00:00Z",
             "2026-02-30T00:00:00Z",
             "2025-02-29T00:00:00Z",
             "2026-12-22T24:00:00Z",
             "2026-12-22T-1:00:00Z",
             "2026-12-22T08:-5:00Z",
             "2026-12-22T08:60:00Z",
             "0000-01-01T00:00:00Z",
         }) {
        EXPECT_FALSE(DateTime::ParseIso8601(text).has_value()) << '"' << text << '"';
    }
}

using WallClockEngineTest = EngineTest;

TEST_F(WallClockEngineTest, ManualClockMovesWithUnscaledFrameTime) {
    const DateTime start = DateTime::FromCivil(2026, 12, 22, 8, 0, 0);
    engine.SetClock(std::make_unique<ManualClock>(start, 7 * 3600));
    EXPECT_EQ(engine.clock().UtcNow(), start);
    // Local time is UTC plus the offset, 08:00 + 7 h; ToIso8601 ends in Z even so.
    EXPECT_EQ(engine.clock().LocalNow().ToIso8601(), "2026-12-22T15:00:00Z");

    // Four frames of 0.5 s make 2 s. Halves and quarters are exact in binary, so the sums can be
    // compared for equality.
    Step(4, 0.5f);
    EXPECT_EQ(engine.clock().UtcNow(), start.AddSeconds(2.0));
    Time::SetTimeScale(0.0f);
    Step(4, 0.5f);
    EXPECT_EQ(engine.clock().UtcNow(), start.AddSeconds(4.0)) << "a paused game's clock still runs";
    EXPECT_EQ(engine.clock().LocalNow(), start.AddSeconds(4.0 + 7 * 3600));

    // The cast holds only because a ManualClock was installed above.
    auto& manual = static_cast<ManualClock&>(engine.clock());
    const DateTime later = DateTime::FromCivil(2027, 1, 1);
    manual.Set(later);
    EXPECT_EQ(manual.UtcNow(), later);
    Step(2, 0.25f);
    EXPECT_EQ(manual.UtcNow(), later.AddSeconds(0.5));
}

// The test clock's offsets come from its table: a change takes effect at its instant, for
// the clock's own local time and for any instant or local time asked about.
TEST_F(WallClockEngineTest, ManualClockOffsetsFollowItsTable) {
    const DateTime change = DateTime::FromCivil(2026, 3, 29, 1, 0, 0);
    // Starts one second before the change, with 3600 as the offset in force until the first table
    // entry.
    engine.SetClock(std::make_unique<ManualClock>(change.AddSeconds(-1.0), 3600));
    auto& clock = static_cast<ManualClock&>(engine.clock());
    clock.AddOffsetChange(DateTime::FromCivil(2026, 10, 25, 1, 0, 0), 3600);
    clock.AddOffsetChange(change, 7200);  // out of order: kept in order of instants

    EXPECT_EQ(clock.LocalNow().ToIso8601(), "2026-03-29T01:59:59Z");
    // Two half-second frames land exactly on the change, which already counts at its own instant:
    // 01:00 UTC + 2 h reads 03:00.
    Step(2, 0.5f);
    EXPECT_EQ(clock.LocalNow().ToIso8601(), "2026-03-29T03:00:00Z") << "the hour skipped";
    // January precedes both entries and gets the constructor's offset, July lies between them, and
    // December follows the second. The clock itself does not move for these queries.
    EXPECT_EQ(clock.UtcOffsetSecondsAt(DateTime::FromCivil(2026, 1, 1)), 3600);
    EXPECT_EQ(clock.UtcOffsetSecondsAt(DateTime::FromCivil(2026, 7, 1)), 7200);
    EXPECT_EQ(clock.UtcOffsetSecondsAt(DateTime::FromCivil(2026, 12, 1)), 3600);
    // The argument is local time here: 01:30 less one hour is 00:30 UTC, before the change, while
    // 03:30 less two hours is 01:30 UTC, after it. Reading 01:30 as UTC would wrongly give 7200.
    EXPECT_EQ(clock.UtcOffsetSecondsAtLocal(DateTime::FromCivil(2026, 3, 29, 1, 30)), 3600);
    EXPECT_EQ(clock.UtcOffsetSecondsAtLocal(DateTime::FromCivil(2026, 3, 29, 3, 30)), 7200);
}

}  // namespace
}  // namespace platform
