// The 64-bit date-time code the notification time is stored as. Bits 62-63 are the kind (0
// unspecified, 1 UTC, 2 local); bits 0-61 the ticks. A local time is kept as its UTC instant
// (local minus the UTC offset) and read back by adding the offset again, so a stored time
// means the same moment after the offset changes.
//
// Stored texts come from a settings file a person or another build may have touched, so the
// decoder takes anything: a text that is not a plain decimal 64-bit integer, or a code whose
// time falls outside 0001-01-01 .. 9999-12-31, reads as "no time" rather than failing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/WallClock.h"

namespace platform {

namespace DateTimeCode {

inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
inline constexpr std::uint64_t kLocalMask = 0x8000'0000'0000'0000ull;
inline constexpr std::uint64_t kUtcMask = 0x4000'0000'0000'0000ull;
inline constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;

// UTC offsets run from -12:00 to +14:00; one a clock claims beyond 14 hours either way is
// clamped to that, which keeps every code of a representable time decodable.
inline constexpr std::int64_t kMaxOffsetTicks = 14 * 3600 * DateTime::kTicksPerSecond;
std::int64_t ClampOffset(std::int64_t utcOffsetTicks);

// The code of a local time, given the local UTC offset at that instant.
std::int64_t EncodeLocal(DateTime local, std::int64_t utcOffsetTicks);
// The local time a code stands for, or nullopt when it is outside the representable range.
// Unspecified and UTC codes give their ticks as they stand.
std::optional<DateTime> Decode(std::int64_t code, std::int64_t utcOffsetTicks);

// A plain decimal integer (an optional '-', digits, nothing else) in the signed 64-bit range.
std::optional<std::int64_t> ParseDecimal(std::string_view text);

enum class TextProblem { None, NotDecimal, OutOfRange };
struct DecodedText {
    std::optional<DateTime> local;  // nullopt: no usable time
    TextProblem problem = TextProblem::None;
};
// ParseDecimal then Decode.
DecodedText DecodeText(std::string_view text, std::int64_t utcOffsetTicks);

}  // namespace DateTimeCode

}  // namespace platform
