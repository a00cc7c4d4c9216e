/*
 * Checks FromCharsPortable against std::from_chars on a table of awkward texts, then against fixed
 * answers for ranges that end inside a longer text. The comparison needs a standard library with
 * the floating-point overload; the range test runs everywhere.
 */
#include "platform/core/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <system_error>

namespace platform {
namespace {

// The stand-in must read exactly what the standard parser reads: same stop position, same
// error, same value (or the value left alone on an error).
constexpr const char* kTexts[] = {
    "1.5",
    "-2",
    "+3",
    "  4",
    ".5",
    "5.",
    "e5",
    "1e",
    "1e+",
    "1e+3x",
    "1E-2",
    "0x10",
    "inf",
    "-Infinity",
    "INFin",
    "nan",
    "nan(abc)",
    "nan(",
    "NaN(1_2)x",
    "nan(a-b)",
    "1e400",
    "-1e400",
    "1e-400",
    "0e-400",
    "4.9e-324",
    "1e-310",
    "-0",
    "",
    "-",
    ".",
    "-.",
    "1.2.3",
    "00012",
    "0.1",
    "2.2250738585072014e-308",
    "123456789012345678901234567890",
    "1.7976931348623157e308",
    "0.000000000000000000001e21",
};

TEST(CharConvTest, PortableParserMatchesTheStandardOne) {
#if !defined(__cpp_lib_to_chars)
    GTEST_SKIP() << "this standard library has no floating-point from_chars to compare with";
#else
    for (const char* text : kTexts) {
        SCOPED_TRACE(std::string("text '") + text + "'");
        const char* last = text + std::strlen(text);
        // Both start from the same odd value, so a parser that writes a result on an error, say 0
        // for "e5", differs from one that leaves 42 alone.
        double expected = 42.0;
        double actual = 42.0;
        const std::from_chars_result want = std::from_chars(text, last, expected);
        const std::from_chars_result got = FromCharsPortable(text, last, actual);
        EXPECT_EQ(got.ptr - text, want.ptr - text);
        EXPECT_EQ(got.ec, want.ec);
        // NaN is unequal even to itself, so it needs a branch of its own.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual));
            EXPECT_EQ(std::signbit(actual), std::signbit(expected));
        } else {
            EXPECT_EQ(actual, expected);
            // Needed for "-0": -0.0 == 0.0 holds, so only the sign bit shows a lost minus.
            EXPECT_EQ(std::signbit(actual), std::signbit(expected));
        }
    }
#endif
}

TEST(CharConvTest, PortableParserStopsAtTheEndOfTheRange) {
    // The range, not a terminator, bounds the text: "12" of "123".
    const char text[] = "123e5";
    double v = 0.0;
    const std::from_chars_result r = FromCharsPortable(text, text + 2, v);
    EXPECT_EQ(r.ptr, text + 2);
    EXPECT_EQ(r.ec, std::errc{});
    EXPECT_EQ(v, 12.0);
    // The range now takes in the 'e' but not the 5, so the parser must step back to just after
    // "123".
    const std::from_chars_result e = FromCharsPortable(text, text + 4, v);
    EXPECT_EQ(e.ptr, text + 3);  // "123e" has no exponent digits
    EXPECT_EQ(v, 123.0);
}

}  // namespace
}  // namespace platform
