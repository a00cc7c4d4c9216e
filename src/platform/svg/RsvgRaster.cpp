// The desktop player's SVG rasteriser, a module of its own: only the player loads it (and with
// it librsvg and cairo), the first time it shows a vector picture, so that `sim` and a cold
// start never pay for them. See platform/sdl/VectorArt.h for the one entry point.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

void Say(char* error, std::size_t size, const char* what, const char* detail) {
    if (error && size)
        std::snprintf(error, size, "%s%s%s", what, detail ? ": " : "", detail ? detail : "");
}

}  // namespace

// Draws the part (vx, vy, vw, vh) of the picture, in its own units, over w x h pixels,
// anti-aliased, into `out` as straight (not premultiplied) 0xRRGGBBAA. The document is read
// from memory with no base file, so it can fetch nothing from outside. 0 on success.
extern "C" __attribute__((visibility("default"))) int weaponsim_svg_raster(
    const char* data, std::size_t size, double vx, double vy, double vw, double vh, int w, int h,
    std::uint32_t* out, char* error, std::size_t errorSize) {
    if (!data || !out || w <= 0 || h <= 0) {
        Say(error, errorSize, "bad arguments", nullptr);
        return 1;
    }
    GError* gerror = nullptr;
    RsvgHandle* svg =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data), size, &gerror);
    if (!svg) {
        Say(error, errorSize, "not an SVG picture", gerror ? gerror->message : nullptr);
        if (gerror) g_error_free(gerror);
        return 1;
    }
    gdouble docW = 0, docH = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &docW, &docH) || docW <= 0 || docH <= 0) {
        Say(error, errorSize, "the picture has no width and height", nullptr);
        g_object_unref(svg);
        return 1;
    }
    if (vw <= 0 || vh <= 0) {
        vx = vy = 0;
        vw = docW;
        vh = docH;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const double kx = w / vw, ky = h / vh;
    const RsvgRectangle viewport{-vx * kx, -vy * ky, docW * kx, docH * ky};
    const bool drawn = rsvg_handle_render_document(svg, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(svg);
    if (!drawn) {
        Say(error, errorSize, "could not draw the picture", gerror ? gerror->message : nullptr);
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return 1;
    }
    cairo_surface_flush(surface);
    const unsigned char* base = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Cairo's ARGB32 is premultiplied, in native order.
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a > 0 && a < 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                static_cast<std::size_t>(x)] = (r << 24) | (g << 16) | (b << 8) | a;
        }
    }
    cairo_surface_destroy(surface);
    return 0;
}
