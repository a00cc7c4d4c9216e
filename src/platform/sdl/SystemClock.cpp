#include "platform/sdl/SystemClock.h"

#include <chrono>
#include <ctime>

namespace platform::sdl {
namespace {
// 0001-01-01 to 1970-01-01 in 100 ns ticks.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
}  // namespace

DateTime SystemClock::UtcNow() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return {kUnixEpochTicks + ticks};
}

DateTime SystemClock::LocalNow() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    utc.tm_isdst = local.tm_isdst;
    const auto offset =
        static_cast<std::int64_t>(std::difftime(std::mktime(&local), std::mktime(&utc)));
    return {UtcNow().ticks + offset * DateTime::kTicksPerSecond};
}

std::int64_t SystemClock::UtcOffsetSecondsAt(DateTime utc) const {
    std::int64_t seconds = (utc.ticks - kUnixEpochTicks) / DateTime::kTicksPerSecond;
    if ((utc.ticks - kUnixEpochTicks) % DateTime::kTicksPerSecond < 0) --seconds;
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff);
}

}  // namespace platform::sdl
