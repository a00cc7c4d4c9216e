// A picture: RGBA pixels drawn procedurally (icons, backdrops), at once or on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    // 0xRRGGBBAA, row major; read through Pixels(), which draws a picture still pending.
    mutable std::vector<std::uint32_t> pixels{};
    // Pixels per unit of the picture's own size: a 64x32 icon drawn at density 8 has 512x256
    // pixels and is still 64x32 wherever sizes count.
    int density = 1;
    // A frame this many units wide that keeps its size when the picture is stretched over a
    // larger rectangle (nine-slice); 0 stretches the whole picture.
    int border = 0;

    // Set on a picture whose size is known and whose pixels are drawn the first time they are
    // needed: a catalogue of icons costs only what is shown.
    mutable std::function<std::vector<std::uint32_t>()> draw = nullptr;

    // A vector picture (SVG) this one is drawn from where the screen can rasterise one (the
    // desktop player); elsewhere `draw` or `pixels` stand in. The part shown is `vectorView`
    // (x, y, width, height in the picture's own units), the whole picture when its width is 0.
    std::string vectorPath{};
    float vectorView[4] = {0, 0, 0, 0};

    const std::vector<std::uint32_t>& Pixels() const {
        if (draw) {
            auto make = std::move(draw);
            draw = nullptr;
            pixels = make();
        }
        return pixels;
    }

    int unitWidth() const { return density > 0 ? width / density : width; }
    int unitHeight() const { return density > 0 ? height / density : height; }
};

}  // namespace platform
