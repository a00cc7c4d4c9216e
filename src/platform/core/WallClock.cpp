/*
 * Converts between tick counts and calendar fields, reads and writes ISO 8601 text, and works out
 * UTC offsets. Both conversions go through a 64-bit day count, and the parser uses the round trip
 * to reject dates that do not exist. The search for a local time's offset asks the virtual
 * UtcOffsetSecondsAt, which ManualClock answers from a table that must stay sorted.
 */
#include "platform/core/WallClock.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// Days from 0001-01-01 to year-month-day, proleptic Gregorian (Howard Hinnant's algorithm
// shifted to that epoch).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so the leap day falls last and January and February belong
    // to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first to round the era down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: for 22 December the month term is (153 * 9 + 2) / 5 = 275, and 21 more
    // gives 296.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysSince1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// sscanf's %d also takes signs, spaces and short fields: the text must have this shape,
// 'd' standing for a digit.
bool Shaped(std::string_view text, std::string_view pattern) {
    if (text.size() < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return {secs * kTicksPerSecond};
}

void DateTime::ToCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
    std::int64_t days = ticks / kTicksPerDay;
    std::int64_t rem = ticks % kTicksPerDay;
    // Before year 1 the remainder is negative: tick -1 becomes day -1 at 23:59:59, not day 0 with
    // a negative time.
    if (rem < 0) {
        rem += kTicksPerDay;
        --days;
    }
    CivilFromDays(days, year, month, day);
    const std::int64_t secs = rem / kTicksPerSecond;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
    const std::string str(text);
    const int n =
        std::sscanf(str.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed);
    if (n == 3) {
        // The first scan stopped before %n and left consumed at 0, so a bare date is scanned again
        // to learn where it ends.
        if (std::sscanf(str.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3) return {};
    } else if (n != 6 || !Shaped(text, "dddd-dd-ddTdd:dd:dd")) {
        return {};
    }
    if (!Shaped(text, "dddd-dd-dd")) return {};
    // Second 60 is let through, as in a leap second; FromCivil carries it into the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1) return {};
    {
        // A day past the end of its month would roll over into the next one.
        int cy, cmo, cd, ch, cmi, cs;
        FromCivil(y, mo, d).ToCivil(cy, cmo, cd, ch, cmi, cs);
        if (cmo != mo || cd != d) return {};
    }
    std::string_view rest = text.substr(static_cast<std::size_t>(consumed));
    std::int64_t offset = 0;
    if (rest == "Z" || rest.empty()) {
    } else if ((rest[0] == '+' || rest[0] == '-') && rest.size() == 6 &&
               Shaped(rest.substr(1), "dd:dd")) {
        int oh = 0, om = 0;
        if (std::sscanf(std::string(rest.substr(1)).c_str(), "%2d:%2d", &oh, &om) != 2) return {};
        offset = (oh * 3600 + om * 60) * (rest[0] == '-' ? -1 : 1);
    } else {
        return {};
    }
    DateTime dt = FromCivil(y, mo, d, h, mi, s);
    // Local time minus its offset is UTC: 21:43 at +07:00 has offset 25200 and becomes 14:43.
    dt.ticks -= offset * kTicksPerSecond;
    return dt;
}

std::string DateTime::ToIso8601() const {
    int y, mo, d, h, mi, s;
    ToCivil(y, mo, d, h, mi, s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, h, mi, s);
    return buf;
}

std::int64_t WallClock::UtcOffsetSecondsAtLocal(DateTime local) const {
    // Two steps from the offset at "local read as UTC" settle on the offset of the instant
    // the local time names (offsets are under a day, changes far apart).
    std::int64_t offset = UtcOffsetSecondsAt(local);
    // With +1 h changing to +2 h at 01:00 UTC, local 01:30 first reads 7200, then 3600 at 23:30
    // UTC the day before, and 3600 again at 00:30.
    for (int i = 0; i < 2; ++i)
        offset = UtcOffsetSecondsAt({local.ticks - offset * DateTime::kTicksPerSecond});
    return offset;
}

std::int64_t ManualClock::UtcOffsetSecondsAt(DateTime utc) const {
    std::int64_t offset = offsetSeconds_;
    for (const auto& [from, seconds] : changes_) {
        // The table is in order, so the last entry passed is in force; before the first, the
        // construction offset holds.
        if (from > utc.ticks) break;
        offset = seconds;
    }
    return offset;
}

void ManualClock::AddOffsetChange(DateTime fromUtc, std::int64_t offsetSeconds) {
    // upper_bound places an equal instant after the existing one, so the change added last wins.
    const auto at = std::upper_bound(
        changes_.begin(), changes_.end(), fromUtc.ticks,
        [](std::int64_t t, const std::pair<std::int64_t, std::int64_t>& c) { return t < c.first; });
    changes_.insert(at, {fromUtc.ticks, offsetSeconds});
}

}  // namespace platform
