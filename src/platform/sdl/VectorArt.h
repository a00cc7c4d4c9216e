// Vector pictures for the desktop player: a Sprite that names an SVG file is rasterised from
// it, at the sprite's size in pixels, by a module that brings librsvg and cairo with it. The
// module is loaded the first time a picture needs it, never at start-up; without it (not
// built, not found) the sprite's own drawing is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
struct Sprite;
}  // namespace platform

namespace platform::sdl {

class VectorArt {
  public:
    // The sprite's vector picture as 0xRRGGBBAA pixels, width x height; false, with the
    // reason in `error`, when it has none or it cannot be drawn.
    static bool Rasterise(const Sprite& sprite, std::vector<std::uint32_t>& pixels,
                          std::string& error);
    // The same for any file and size: the whole picture over w x h pixels.
    static bool RasteriseFile(const std::string& path, int w, int h,
                              std::vector<std::uint32_t>& pixels, std::string& error,
                              const float* view = nullptr);
    // Whether the rasteriser could be loaded (loads it).
    static bool Available(std::string* error = nullptr);
};

}  // namespace platform::sdl
