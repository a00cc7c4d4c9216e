// Parsing a double from text the way std::from_chars does (general format, no locale, no
// leading '+' or spaces, ERANGE as result_out_of_range with the value left alone). The
// standard one is used where the library has it for floating point; FromCharsPortable is the
// stand-in for libraries that lack it (older libc++).
#pragma once

#include <charconv>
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

}  // namespace platform
