/*
 * Reads UTC from the system clock as 100 ns ticks counted from year 1, and takes the minutes east
 * of UTC from the browser's Date, either for now or for a given instant.
 */
#include "platform/web/WebClock.h"

#include <emscripten.h>

#include <chrono>

namespace platform::web {
namespace {

// 0001-01-01 to 1970-01-01 in 100 ns ticks.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

// clang-format off
EM_JS(int, wk_offset_minutes, (), {
    return -new Date().getTimezoneOffset();
});
EM_JS(int, wk_offset_minutes_at, (double unixMs), {
    return -new Date(unixMs).getTimezoneOffset();
});
// clang-format on

}  // namespace

DateTime WebClock::UtcNow() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return {kUnixEpochTicks +
            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100};
}

DateTime WebClock::LocalNow() const {
    return {UtcNow().ticks +
            static_cast<std::int64_t>(wk_offset_minutes()) * 60 * DateTime::kTicksPerSecond};
}

std::int64_t WebClock::UtcOffsetSecondsAt(DateTime utc) const {
    // The epoch comes off while the ticks are still integers, as a double is exact only up to
    // 2^53; 10000 ticks make a millisecond.
    const double unixMs = static_cast<double>(utc.ticks - kUnixEpochTicks) / 10000.0;
    return static_cast<std::int64_t>(wk_offset_minutes_at(unixMs)) * 60;
}

}  // namespace platform::web
