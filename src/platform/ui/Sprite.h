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
    // Pixels per unit of the picture's own size: a 64x32 icon drawn at density 8 has 512x256
    // pixels and is still 64x32 wherever sizes count.
    int density = 1;
    // A frame this many units wide that keeps its size when the picture is stretched over a
    // larger rectangle (nine-slice); 0 stretches the whole picture.
    int border = 0;

    int unitWidth() const { return density > 0 ? width / density : width; }
    int unitHeight() const { return density > 0 ? height / density : height; }
};

}  // namespace platform
