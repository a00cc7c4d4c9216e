#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(TraceTest, StringsAreAlwaysValidJsonTextWhateverTheirBytes) {
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\"b\\c\n\r\t\x01\x7f", "a\\\"b\\\\c\\n\\r\\t\\u0001\x7f"},
        {"\xe0\xb8\x81\xe0\xb8\xb2", "\xe0\xb8\x81\xe0\xb8\xb2"},  // Thai stays Thai
        {"\xf0\x9f\x94\xab", "\xf0\x9f\x94\xab"},
        {"a\xff"
         "b",
         "a" + fffd + "b"},
        {"\x80\xbf", fffd + fffd},                        // continuations without a lead
        {"\xc0\x80", fffd + fffd},                        // overlong NUL
        {"\xe0\x80\x80", fffd + fffd + fffd},             // overlong three bytes
        {"\xed\xa0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\xf5", fffd},
        // A character cut short is one replacement, and what follows survives.
        {"\xe0\xb8", fffd},
        {"\xe0\xb8x", fffd + "x"},
        {"\xf0\x9f\x94\xe0\xb8\x81", fffd + "\xe0\xb8\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string out;
        AppendJsonString(out, c.in);
        EXPECT_EQ(out, "\"" + c.out + "\"");
    }
}

}  // namespace
}  // namespace platform
