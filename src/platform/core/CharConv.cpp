/*
 * Turns text into numbers. FromCharsPortable checks the syntax by hand, finds where the number
 * ends and only then gives that stretch to strtod. ParseReal and ParseInt also demand that the
 * whole text is used and the result is in range.
 */
#include "platform/core/CharConv.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace platform {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [p, last) starts with `word`, ignoring case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    // `word` must be lower case, since only the text is lowered; the end test has to come before
    // the read.
    for (; *word; ++word, ++p)
        if (p == last || Lower(*p) != *word) return false;
    return true;
}

}  // namespace

std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;

    if (StartsWithWord(p, last, "inf")) {
        p += 3;
        // "infin" matches only the short form and leaves "in" unread.
        if (StartsWithWord(p, last, "inity")) p += 5;
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return {p, std::errc{}};
    }
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        // An optional "(chars)" payload counts only when it is closed.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -std::numeric_limits<double>::quiet_NaN()
                         : std::numeric_limits<double>::quiet_NaN();
        return {p, std::errc{}};
    }

    const char* digitsStart = p;
    bool any = false;
    // Lets the range check below tell an underflow from a true zero.
    bool nonZero = false;
    for (; p != last && IsDigit(*p); ++p) {
        any = true;
        nonZero = nonZero || *p != '0';
    }
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && IsDigit(*p); ++p) {
            any = true;
            nonZero = nonZero || *p != '0';
        }
    }
    // Empty text, a lone '-' or '.', and a leading '+' or space end here; returning `first` shows
    // that nothing was consumed.
    if (!any) return {first, std::errc::invalid_argument};
    // The exponent counts only with at least one digit.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        // In "1e+" no digit follows, so `p` stays on the 'e' and the value is 1.
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;
        }
    }

    // The text is checked, so strtod reads exactly it: no spaces, no hex, no locale surprises
    // (this runs only where the "C" locale is the one in force).
    const std::string text(negative ? digitsStart - 1 : digitsStart, p);
    const double parsed = std::strtod(text.c_str(), nullptr);
    // "1e999" becomes infinity and "1e-999" becomes 0 despite its nonzero digit, so both are out
    // of range and `value` is left alone; "0e5" is a real zero and passes.
    if (std::isinf(parsed) || (parsed == 0.0 && nonZero))
        return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc{}};
}

std::optional<double> ParseReal(std::string_view s) {
    double v = 0.0;
    const auto [p, ec] = FromChars(s.data(), s.data() + s.size(), v);
    // FromChars accepts "inf" and "nan" and stops quietly at trailing text, so each needs its own
    // test.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> ParseInt(std::string_view s, std::int64_t lo, std::int64_t hi) {
    std::int64_t v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Both bounds are inclusive; empty text and 64-bit overflow already arrive as an error in
    // `ec`.
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace platform
