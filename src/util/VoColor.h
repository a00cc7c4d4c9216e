// Colours as six hexadecimal digits, red, green and blue; alpha is not written and reads as 1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace Vo {

class VoColor {
  public:
    // "FF8000": two upper-case digits per channel, leading zeros kept.
    static std::string ColorToHex(platform::Color32 color);
    // Characters 0-1, 2-3 and 4-5 each read as a byte (either case, white space around a pair
    // allowed, no prefix); anything after the sixth is ignored. A text shorter than six
    // characters or a pair that is not hexadecimal gives nothing, never a partial colour.
    static std::optional<platform::Color> HexToColor(std::string_view hex);
};

}  // namespace Vo
