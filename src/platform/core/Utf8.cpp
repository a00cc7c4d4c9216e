#include "platform/core/Utf8.h"

namespace platform::Utf8 {

Sequence Next(std::string_view text, std::size_t at) {
    if (at >= text.size()) return {};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {1, true};
    // The second byte's range depends on the lead: it rules out overlongs (E0, F0), surrogates
    // (ED) and code points past U+10FFFF (F4). Later bytes are plain continuations.
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) lo = 0xa0;
        if (lead == 0xed) hi = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) lo = 0x90;
        if (lead == 0xf4) hi = 0x8f;
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return {k, false};
        const auto b = static_cast<unsigned char>(text[at + k]);
        if (b < lo || b > hi) return {k, false};
        lo = 0x80;
        hi = 0xbf;
    }
    return {length, true};
}

}  // namespace platform::Utf8
