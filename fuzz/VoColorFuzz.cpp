// The hex colour codec on arbitrary text: a colour whose encoding decodes back to itself, or a
// rejection; never a crash and never a partial colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "util/VoColor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto color = Vo::VoColor::HexToColor(text);
    if (!color) return 0;
    if (color->a != 1.0f) std::abort();
    const std::string hex = Vo::VoColor::ColorToHex(platform::Color32::From(*color));
    const auto back = Vo::VoColor::HexToColor(hex);
    if (hex.size() != 6 || !back || !(*back == *color)) std::abort();
    return 0;
}
