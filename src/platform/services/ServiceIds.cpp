/*
 * Checks the form of configured ids with plain ASCII comparisons, so the locale has no effect.
 * Each check stops at the first fault and returns a phrase without a subject, which the caller
 * puts after its own words. Only the application id check quotes part of its input, and it passes
 * that part through the log escaping first.
 */
#include "platform/services/ServiceIds.h"

namespace platform {
namespace {

// True for empty text, so callers test the length as well.
bool Digits(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool Hex(char c, bool upperOnly) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (!upperOnly && c >= 'a' && c <= 'f');
}

bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string CheckAdUnitId(std::string_view id) {
    const std::string form = "expected " + std::string(kAdUnitIdPrefix) + "<16 digits>/<10 digits>";
    if (id.empty()) return "is empty; " + form;
    if (!id.starts_with(kAdUnitIdPrefix))
        return "does not start with '" + std::string(kAdUnitIdPrefix) + "'; " + form;
    const std::string_view rest = id.substr(kAdUnitIdPrefix.size());
    // Splits at the first slash; a second one lands in the unit part and fails the digit test
    // there.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return "has no '/'; " + form;
    const std::string_view publisher = rest.substr(0, slash);
    const std::string_view unit = rest.substr(slash + 1);
    if (publisher.size() != 16 || !Digits(publisher))
        return "publisher number is not 16 digits; " + form;
    if (unit.size() != 10 || !Digits(unit)) return "unit number is not 10 digits; " + form;
    return {};
}

std::string CheckApplicationId(std::string_view id) {
    const std::string form = "expected dot-separated names such as com.example.app";
    if (id.empty()) return "is empty; " + form;
    // Tested before the names are examined, which also bounds the length of a message that quotes
    // one.
    if (id.size() > 255) return "is longer than 255 characters";
    int segments = 0;
    std::size_t start = 0;
    // The bound includes the end of the text so that a trailing dot is caught: for "a.b." the last
    // pass starts at 4, the size, and finds an empty name.
    while (start <= id.size()) {
        const std::size_t dot = id.find('.', start);
        const std::string_view seg =
            id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (seg.empty()) return "has an empty name between dots; " + form;
        if (!Letter(seg[0])) return "name '" + LogSafe(seg) + "' does not start with a letter";
        for (const char c : seg)
            if (!Letter(c) && !(c >= '0' && c <= '9') && c != '_')
                return "name '" + LogSafe(seg) + "' holds a character other than letters, " +
                       "digits and '_'";
        ++segments;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (segments < 2) return "needs at least two names; " + form;
    return {};
}

std::string CheckConsentTestDeviceId(std::string_view id) {
    if (id.size() != 32) return "is not 32 characters long; expected 32 upper-case hex digits";
    for (const char c : id)
        if (!Hex(c, true)) return "holds a character other than 0-9 and A-F";
    return {};
}

std::string CheckUuid(std::string_view id) {
    const std::string form = "expected a UUID such as 0a1b2c3d-0000-4000-8000-00000000abcd";
    if (id.size() != 36) return "is not 36 characters long; " + form;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // The dashes follow groups of 8, 4, 4 and 4 digits, at indices 8, 13, 18 and 23, which
        // leaves 12 digits at the end.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !Hex(id[i], false))
            return "is not in the 8-4-4-4-12 form; " + form;
    }
    return {};
}

std::string LogSafe(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, because a negative char would give a negative index into the digit table.
        const auto b = static_cast<unsigned char>(ch);
        // Escaping the backslash keeps the output unambiguous: a line feed becomes \x0a, while
        // those four characters typed literally become \x5cx0a.
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        }
    }
    return out;
}

}  // namespace platform
