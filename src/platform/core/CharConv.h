// Parsing a double from text the way std::from_chars does (general format, no locale, no
// leading '+' or spaces, ERANGE as result_out_of_range with the value left alone). The
// standard one is used where the library has it for floating point; FromCharsPortable is the
// stand-in for libraries that lack it (older libc++).
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <version>

namespace platform {

std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value);

inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return FromCharsPortable(first, last, value);
#endif
}

// The whole of `s` as a finite number; nullopt for anything else (a sign '+', spaces, a
// trailing word, inf or nan, a number out of range).
std::optional<double> ParseReal(std::string_view s);

// The whole of `s` as a whole number from `lo` to `hi`; nullopt for anything else.
std::optional<std::int64_t> ParseInt(std::string_view s,
                                     std::int64_t lo = std::numeric_limits<std::int64_t>::min(),
                                     std::int64_t hi = std::numeric_limits<std::int64_t>::max());

}  // namespace platform
