// UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past U+10FFFF. Text
// from outside (scripts, settings, data files) may hold any bytes; what writes JSON or a
// terminal line takes it apart with this.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::Utf8 {

struct Sequence {
    std::size_t length = 0;  // bytes taken, at least 1 while there is text left
    bool valid = false;
};

// The sequence that starts at text[at]: a whole well-formed character, or the longest run of
// bytes that begins one but cannot finish (Unicode's "maximal subpart"), which a reader
// replaces with one U+FFFD.
Sequence Next(std::string_view text, std::size_t at);

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace platform::Utf8
