#include "platform/sdl/VectorArt.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <iterator>

#include "platform/ui/Sprite.h"

namespace platform::sdl {
namespace {

using RasterFn = int (*)(const char*, std::size_t, double, double, double, double, int, int,
                         std::uint32_t*, char*, std::size_t);

// Pictures are a few kilobytes; a file far larger is not one of ours.
constexpr std::streamoff kMaxFileBytes = 4 << 20;

struct Module {
    RasterFn raster = nullptr;
    std::string error;
};

Module Load() {
    Module m;
    std::vector<std::string> paths;
#ifdef WEAPONSIM_SVG_MODULE
    paths.emplace_back(WEAPONSIM_SVG_MODULE);
#endif
    // Beside the program, for a copy moved out of its build folder.
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, static_cast<std::size_t>(n));
        dir.resize(dir.rfind('/') + 1);
        paths.push_back(dir + "libweaponsim_svg.so");
    }
    for (const std::string& path : paths) {
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            m.error = why ? why : path + ": cannot load";
            continue;
        }
        m.raster = reinterpret_cast<RasterFn>(::dlsym(handle, "weaponsim_svg_raster"));
        if (m.raster) {
            m.error.clear();
            return m;
        }
        m.error = path + ": not the SVG rasteriser";
        ::dlclose(handle);
    }
    if (m.error.empty()) m.error = "the SVG rasteriser was not built (librsvg2-dev missing)";
    return m;
}

const Module& TheModule() {
    static const Module m = Load();
    return m;
}

}  // namespace

bool VectorArt::Available(std::string* error) {
    const Module& m = TheModule();
    if (!m.raster && error) *error = m.error;
    return m.raster != nullptr;
}

bool VectorArt::RasteriseFile(const std::string& path, int w, int h,
                              std::vector<std::uint32_t>& pixels, std::string& error,
                              const float* view) {
    const Module& m = TheModule();
    if (!m.raster) {
        error = m.error;
        return false;
    }
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        error = path + ": no size to draw at";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxFileBytes) {
        error = path + ": not a picture of ours (size)";
        return false;
    }
    in.seekg(0);
    std::string data(static_cast<std::size_t>(size), '\0');
    if (!in.read(data.data(), size)) {
        error = path + ": cannot read";
        return false;
    }
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    char why[256] = {};
    const double vx = view ? view[0] : 0, vy = view ? view[1] : 0;
    const double vw = view ? view[2] : 0, vh = view ? view[3] : 0;
    if (m.raster(data.data(), data.size(), vx, vy, vw, vh, w, h, pixels.data(), why, sizeof why) !=
        0) {
        error = path + ": " + why;
        pixels.clear();
        return false;
    }
    return true;
}

bool VectorArt::Rasterise(const Sprite& sprite, std::vector<std::uint32_t>& pixels,
                          std::string& error) {
    if (sprite.vectorPath.empty()) {
        error = sprite.name + ": no vector picture";
        return false;
    }
    return RasteriseFile(sprite.vectorPath, sprite.width, sprite.height, pixels, error,
                         sprite.vectorView);
}

}  // namespace platform::sdl
