/*
 * Scans SVG text tag by tag with plain string searches, without building a document tree: the
 * finder cuts out each tag, matches its id, then parses its centre, and the file variant loads the
 * whole text and hands it to the same search.
 */
#include "app/art/PictureMarks.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/CharConv.h"

namespace app {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of the attribute `name` in one element's tag; none when it has no such attribute.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        // A whole attribute name ("cx", not the end of "rcx"), then ="...".
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        // Only name="value" matches, with double quotes and no space around the equals sign; at
        // the tag's end substr gives an empty view, which fails too.
        if (tag.substr(end, 2) != "=\"") continue;
        const std::size_t close = tag.find('"', end + 2);
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(end + 2, close - end - 2);
    }
    return std::nullopt;
}

std::optional<float> Number(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const std::optional<double> v = platform::ParseReal(*text);
    // Tested after narrowing: 1e39 is finite as a double but not as a float.
    if (!v || !std::isfinite(static_cast<float>(*v))) return std::nullopt;
    return static_cast<float>(*v);
}

}  // namespace

std::optional<PictureMarks::Point> PictureMarks::Find(std::string_view svg, std::string_view id) {
    for (std::size_t start = svg.find('<'); start != std::string_view::npos;
         start = svg.find('<', start + 1)) {
        const std::size_t end = svg.find('>', start);
        if (end == std::string_view::npos) break;
        const std::string_view tag = svg.substr(start, end - start);
        // A tag without an id yields nullopt, which never equals `id`, even an empty one.
        if (Attribute(tag, "id") != id) continue;
        const std::optional<float> x = Number(Attribute(tag, "cx"));
        const std::optional<float> y = Number(Attribute(tag, "cy"));
        // The first element with the id decides; a later duplicate is not tried.
        if (!x || !y) return std::nullopt;
        return Point{*x, *y};
    }
    return std::nullopt;
}

std::optional<PictureMarks::Point> PictureMarks::FindInFile(const std::string& path,
                                                            std::string_view id) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary string outlives the call, and Point holds plain floats, so no view into it
    // escapes.
    return Find(text.str(), id);
}

}  // namespace app
