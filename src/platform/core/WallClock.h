// Wall-clock time, injected: game code never reads the system clock. Instants are tick counts
// of 100 ns since 0001-01-01 00:00 (proleptic Gregorian), the unit the stored schedules use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // Local minus UTC, in seconds, at the instant `utc`, by the zone's rules for that moment:
    // across a daylight-saving change it is not today's offset.
    virtual std::int64_t UtcOffsetSecondsAt(DateTime utc) const = 0;
    // The offset in force at the local time `local`: the instant it names is found from the
    // offset at that instant. A time skipped or repeated by a change gets one of its two.
    std::int64_t UtcOffsetSecondsAtLocal(DateTime local) const;
    // The engine calls this each frame with the unscaled frame time.
    virtual void Advance(double /*seconds*/) {}
};

// A clock that moves only with the frames: reproducible runs and tests.
class ManualClock final : public WallClock {
  public:
    explicit ManualClock(DateTime utc = DateTime::FromCivil(2026, 1, 1, 12, 0, 0),
                         std::int64_t localOffsetSeconds = 0)
        : utcTicks_(utc.ticks), offsetSeconds_(localOffsetSeconds) {}

    DateTime UtcNow() const override { return {utcTicks_ + remainder()}; }
    DateTime LocalNow() const override {
        const DateTime utc = UtcNow();
        return {utc.ticks + UtcOffsetSecondsAt(utc) * DateTime::kTicksPerSecond};
    }
    // The offset given at construction, then the table's changes.
    std::int64_t UtcOffsetSecondsAt(DateTime utc) const override;
    // From the instant `fromUtc` on, local time is `offsetSeconds` ahead of UTC (a daylight-
    // saving change, say); the table is kept in order of its instants.
    void AddOffsetChange(DateTime fromUtc, std::int64_t offsetSeconds);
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
    std::int64_t offsetSeconds_;
    std::vector<std::pair<std::int64_t, std::int64_t>> changes_;  // (from UTC tick, offset s)
    double elapsed_ = 0.0;
};

}  // namespace platform
