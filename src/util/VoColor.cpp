/*
 * Converts between byte colours and hexadecimal text. Writing splits each byte into two four-bit
 * halves; reading cuts the text into three two-character fields, has ParsePair turn each into a
 * byte through Digit, and scales the bytes to floats once all three have succeeded.
 */
#include "util/VoColor.h"

#include <cstdint>

namespace Vo {
namespace {

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A two-character field: optional white space, one or two hex digits, optional white space.
std::optional<std::uint8_t> ParsePair(std::string_view pair) {
    std::size_t i = 0;
    while (i < pair.size() && IsWhite(pair[i])) ++i;
    int value = 0;
    int digits = 0;
    for (; i < pair.size(); ++i) {
        const int d = Digit(pair[i]);
        if (d < 0) break;
        value = value * 16 + d;
        ++digits;
    }
    while (i < pair.size() && IsWhite(pair[i])) ++i;
    // "7 " gives 7, while "7G" stops at the G with i = 1 and gives nothing.
    if (digits == 0 || i != pair.size()) return std::nullopt;
    // A field holds at most two digits, so the largest value is 15 * 16 + 15 = 255 and fits the
    // byte.
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string VoColor::ColorToHex(platform::Color32 color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(6, '0');
    const std::uint8_t bytes[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        out[static_cast<std::size_t>(2 * i)] = kDigits[bytes[i] >> 4];
        out[static_cast<std::size_t>(2 * i + 1)] = kDigits[bytes[i] & 0xF];
    }
    return out;
}

std::optional<platform::Color> VoColor::HexToColor(std::string_view hex) {
    // Keeps the substr offsets below within the text.
    if (hex.size() < 6) return std::nullopt;
    const auto r = ParsePair(hex.substr(0, 2));
    const auto g = ParsePair(hex.substr(2, 2));
    const auto b = ParsePair(hex.substr(4, 2));
    if (!r || !g || !b) return std::nullopt;
    return platform::Color{static_cast<float>(*r) / 255.0f, static_cast<float>(*g) / 255.0f,
                           static_cast<float>(*b) / 255.0f, 1.0f};
}

}  // namespace Vo
