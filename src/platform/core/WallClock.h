// Wall-clock time, injected: game code never reads the system clock. Instants are tick counts
// of 100 ns since 0001-01-01 00:00 (proleptic Gregorian), the unit the stored schedules use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    std::int64_t ticks = 0;

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    void ToCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
    // "2026-12-22T21:43:00Z"; a trailing offset such as "+07:00" is applied to give UTC.
    static std::optional<DateTime> ParseIso8601(std::string_view text);
    std::string ToIso8601() const;  // UTC form with a trailing Z

    DateTime AddSeconds(double s) const {
        return {ticks + static_cast<std::int64_t>(s * static_cast<double>(kTicksPerSecond))};
    }
    friend auto operator<=>(DateTime, DateTime) = default;
};

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual DateTime UtcNow() const = 0;
    virtual DateTime LocalNow() const = 0;
    // The engine calls this each frame with the unscaled frame time.
    virtual void Advance(double /*seconds*/) {}
};

// A clock that moves only with the frames: reproducible runs and tests.
class ManualClock final : public WallClock {
  public:
    explicit ManualClock(DateTime utc = DateTime::FromCivil(2026, 1, 1, 12, 0, 0),
                         std::int64_t localOffsetSeconds = 0)
        : utcTicks_(utc.ticks), offsetTicks_(localOffsetSeconds * DateTime::kTicksPerSecond) {}

    DateTime UtcNow() const override { return {utcTicks_ + remainder()}; }
    DateTime LocalNow() const override { return {UtcNow().ticks + offsetTicks_}; }
    void Advance(double seconds) override { elapsed_ += seconds; }
    void Set(DateTime utc) {
        utcTicks_ = utc.ticks;
        elapsed_ = 0.0;
    }

  private:
    std::int64_t remainder() const {
        return static_cast<std::int64_t>(elapsed_ * static_cast<double>(DateTime::kTicksPerSecond));
    }
    std::int64_t utcTicks_;
    std::int64_t offsetTicks_;
    double elapsed_ = 0.0;
};

}  // namespace platform
