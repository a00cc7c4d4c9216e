// Points a weapon's picture marks for the scene: an invisible circle (r="0") with an id, such as
// "muzzle", where a gun's flash and smoke leave the barrel, and "ejector", where its spent case
// or its vent's puff comes out. The picture is the one place that says where its parts are, so
// the effects follow the art; the marks are read from the SVG's text, without the SVG library
// (sim reads them too).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

class PictureMarks {
  public:
    // In the picture's own units: x to the right, y down, as the SVG has them.
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    // The centre (cx, cy) of the element whose id is `id` in the SVG text `svg`; none when no
    // element has that id or its centre is not two finite numbers.
    static std::optional<Point> Find(std::string_view svg, std::string_view id);
    // The same in the file at `path`; none when it cannot be read.
    static std::optional<Point> FindInFile(const std::string& path, std::string_view id);
};

}  // namespace app
