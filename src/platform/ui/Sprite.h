// A picture: RGBA pixels drawn procedurally at start-up (icons, backdrops).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, row major
};

}  // namespace platform
