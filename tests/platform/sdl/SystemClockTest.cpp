#include "platform/sdl/SystemClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace platform::sdl {
namespace {

using platform::DateTime;

// The offset comes from the system's zone rules for each instant, not from today's.
TEST(SystemClockTest, TheOffsetAtAnInstantFollowsTheZonesDaylightSavingRules) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
        GTEST_SKIP() << "no zone data (tzdata)";
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();

    const SystemClock clock;
    const DateTime change = DateTime::FromCivil(2026, 3, 29, 1, 0, 0);  // 02:00 -> 03:00
    EXPECT_EQ(clock.UtcOffsetSecondsAt(DateTime::FromCivil(2026, 1, 15, 12)), 3600);
    EXPECT_EQ(clock.UtcOffsetSecondsAt(DateTime::FromCivil(2026, 7, 15, 12)), 7200);
    EXPECT_EQ(clock.UtcOffsetSecondsAt(change.AddSeconds(-1)), 3600);
    EXPECT_EQ(clock.UtcOffsetSecondsAt(change), 7200);
    // A local time a day after a winter noon, across the change.
    EXPECT_EQ(clock.UtcOffsetSecondsAtLocal(DateTime::FromCivil(2026, 3, 29, 13)), 7200);
    EXPECT_EQ(clock.UtcOffsetSecondsAtLocal(DateTime::FromCivil(2026, 3, 28, 13)), 3600);

    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace platform::sdl
