#include "platform/core/DateTimeCode.h"

#include <charconv>

namespace platform::DateTimeCode {
namespace {

// Local times near year 1 with a positive offset have a UTC instant before tick 0; the code
// keeps those as ticks just below the ceiling, as the format has always done.
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000;

}  // namespace

std::int64_t ClampOffset(std::int64_t utcOffsetTicks) {
    if (utcOffsetTicks > kMaxOffsetTicks) return kMaxOffsetTicks;
    if (utcOffsetTicks < -kMaxOffsetTicks) return -kMaxOffsetTicks;
    return utcOffsetTicks;
}

std::int64_t EncodeLocal(DateTime local, std::int64_t utcOffsetTicks) {
    std::int64_t ticks = local.ticks - ClampOffset(utcOffsetTicks);
    if (ticks < 0) ticks += kTicksCeiling;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(ticks) & kTicksMask) | kLocalMask);
}

std::optional<DateTime> Decode(std::int64_t code, std::int64_t utcOffsetTicks) {
    const auto bits = static_cast<std::uint64_t>(code);
    std::int64_t ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if ((bits & kLocalMask) != 0) {
        if (ticks > kTicksCeiling - DateTime::kTicksPerDay) ticks -= kTicksCeiling;
        // Both terms are far from the int64 limits: ticks < 2^62, offsets within 14 hours.
        ticks += ClampOffset(utcOffsetTicks);
    }
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return DateTime{ticks};
}

std::optional<std::int64_t> ParseDecimal(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

DecodedText DecodeText(std::string_view text, std::int64_t utcOffsetTicks) {
    const std::optional<std::int64_t> code = ParseDecimal(text);
    if (!code) return {std::nullopt, TextProblem::NotDecimal};
    const std::optional<DateTime> local = Decode(*code, utcOffsetTicks);
    if (!local) return {std::nullopt, TextProblem::OutOfRange};
    return {local, TextProblem::None};
}

}  // namespace platform::DateTimeCode
