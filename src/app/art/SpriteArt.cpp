/*
 * Paints weapon icons, backdrops, a panel, a hilt and a hit mark in code, and registers them under
 * string keys. Each painter builds a Canvas in the picture's own units, layers shapes from back to
 * front and ends with Take. AddAll paints nothing itself: it registers sprites with their sizes
 * and a closure that later runs the painter and keeps only its pixels. Size, density and border
 * are therefore given both in the painter and in AddAll, and the two must agree. Icon proportions
 * come from a hash of the weapon's name, so a name gives the same picture on each run.
 */
#include "app/art/SpriteArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>

#include "app/data/DataFiles.h"

namespace app {
namespace {

using platform::Color;
using platform::Sprite;

// Red goes in the top byte and alpha in the lowest, the order that Plot's blending and Outline's
// alpha test read back.
std::uint32_t Pack(Color c) {
    auto b = [](float v) {
        // Clamping keeps a component brightened past 1 from spilling into its neighbour's byte.
        return static_cast<std::uint32_t>(std::lround(platform::Clamp01(v) * 255.0f));
    };
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

// Alpha is kept. With k above 1 a component may pass 1, which is only cut off when Pack stores it.
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Varies the proportions of icons of one family a little per weapon.
float NameJitter(std::string_view name, int salt) {
    // An FNV-1a hash with the salt mixed into its start value, so one name gives a different
    // number for each proportion it varies.
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(salt);
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // The remainder runs from 0 to 999, so the result covers 0 to 1 with both ends included.
    return static_cast<float>(h % 1000u) / 999.0f;
}

// Drawing in the picture's own units on a grid `density` times finer, so that edges of
// discs and slanted quads stay smooth when the picture is shown large.
class Canvas {
  public:
    // w and h are in picture units; the sprite itself counts fine pixels, so 64x32 at density 8
    // becomes 512x256. All pixels start at 0, fully transparent.
    Canvas(std::string name, int w, int h, int density = 1) : w_(w), h_(h), d_(density) {
        sprite_.name = std::move(name);
        sprite_.width = w * density;
        sprite_.height = h * density;
        sprite_.density = density;
        sprite_.pixels.assign(static_cast<std::size_t>(sprite_.width * sprite_.height), 0u);
    }

    // One pixel of the fine grid.
    void Plot(int px, int py, Color c) {
        // Shapes may overhang the picture; Rect and Disc rely on this check instead of clipping
        // their own loops.
        if (px < 0 || py < 0 || px >= sprite_.width || py >= sprite_.height) return;
        auto& p = sprite_.pixels[static_cast<std::size_t>(py * sprite_.width + px)];
        if (c.a >= 1.0f) {
            p = Pack(c);
            return;
        }
        // Blend over what is there, so glows and shadows layer.
        const Color d{static_cast<float>((p >> 24) & 0xFF) / 255.0f,
                      static_cast<float>((p >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(p & 0xFF) / 255.0f};
        // Source-over blending with colours not premultiplied by alpha, which is why mix divides
        // by the combined alpha. For example, 0.4 over 0.5 gives 0.4 + 0.5 * 0.6 = 0.7.
        const float a = c.a + d.a * (1.0f - c.a);
        // Both layers are fully transparent here, and mix would divide by zero.
        if (a <= 0.0f) return;
        auto mix = [&](float s, float t) { return (s * c.a + t * d.a * (1.0f - c.a)) / a; };
        p = Pack({mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), a});
    }

    // One unit square.
    void Set(int x, int y, Color c) { Rect(x, y, x + 1, y + 1, c); }

    // x1 and y1 are excluded, so rectangles sharing an edge neither overlap nor leave a gap. That
    // matters for translucent colours, which would blend twice where they overlap.
    void Rect(int x0, int y0, int x1, int y1, Color c) {
        for (int py = y0 * d_; py < y1 * d_; ++py)
            for (int px = x0 * d_; px < x1 * d_; ++px) Plot(px, py, c);
    }

    void Disc(float cx, float cy, float r, Color c) {
        const float inv = 1.0f / static_cast<float>(d_);
        // The box is a unit larger than the disc on each side because the casts cut off fractions;
        // the distance test below decides what is painted.
        for (int py = static_cast<int>((cy - r - 1) * d_);
             py <= static_cast<int>((cy + r + 1) * d_); ++py)
            for (int px = static_cast<int>((cx - r - 1) * d_);
                 px <= static_cast<int>((cx + r + 1) * d_); ++px) {
                // Pixels are tested at their centres: at density 8, pixel 0 stands for 0.0625
                // units.
                const float dx = (static_cast<float>(px) + 0.5f) * inv - cx;
                const float dy = (static_cast<float>(py) + 0.5f) * inv - cy;
                if (dx * dx + dy * dy <= r * r) Plot(px, py, c);
            }
    }

    // A quadrilateral given clockwise or counter-clockwise; for stocks and magazines.
    void Quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
              Color col) {
        const float xs[4] = {ax, bx, cx, dx};
        const float ys[4] = {ay, by, cy, dy};
        const float inv = 1.0f / static_cast<float>(d_);
        // The box is rounded outwards to make up for truncation and clamped to the canvas, so no
        // time goes on pixels outside it.
        const int px0 = std::max(0, static_cast<int>(std::min({ax, bx, cx, dx}) * d_) - 1);
        const int px1 =
            std::min(sprite_.width, static_cast<int>(std::max({ax, bx, cx, dx}) * d_) + 2);
        const int py0 = std::max(0, static_cast<int>(std::min({ay, by, cy, dy}) * d_) - 1);
        const int py1 =
            std::min(sprite_.height, static_cast<int>(std::max({ay, by, cy, dy}) * d_) + 2);
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) {
                const float px = (static_cast<float>(x) + 0.5f) * inv;
                const float py = (static_cast<float>(y) + 0.5f) * inv;
                // Holds the side, +1 or -1, of the first edge that the point is not exactly on. A
                // point inside a convex quad is on the same side of all four edges, whichever way
                // they wind, so one disagreement rules it out. The corners must follow each other
                // round the shape, which must be convex.
                int sign = 0;
                bool inside = true;
                for (int i = 0; i < 4 && inside; ++i) {
                    const int j = (i + 1) % 4;
                    const float cross =
                        (xs[j] - xs[i]) * (py - ys[i]) - (ys[j] - ys[i]) * (px - xs[i]);
                    const int s = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
                    // A point exactly on an edge's line has no side and does not rule itself out,
                    // so borders count as inside.
                    if (s != 0) {
                        if (sign == 0) sign = s;
                        inside = s == sign;
                    }
                }
                if (inside) Plot(x, y, col);
            }
    }

    // A thin light rim around everything drawn so far, so that a dark weapon still stands
    // out on a dark panel.
    void Outline(Color rim, int reach) {
        const int w = sprite_.width, h = sprite_.height;
        // The silhouette is recorded before any rim is painted; testing the live pixels would let
        // fresh rim count as solid and spread across the picture.
        std::vector<std::uint8_t> solid(static_cast<std::size_t>(w * h));
        // Only alpha above 128 counts as solid. A glow of 0.4 is stored as 102, so it gets no rim
        // of its own, and the rim blends over it near the solid parts.
        for (int i = 0; i < w * h; ++i)
            solid[static_cast<std::size_t>(i)] =
                (sprite_.pixels[static_cast<std::size_t>(i)] & 0xFF) > 0x80;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (solid[static_cast<std::size_t>(y * w + x)]) continue;
                bool near = false;
                // Searches a square of fine pixels, not units, and stops at the first solid one. A
                // reach of 4 means up to 81 lookups for a pixel, so the cost grows with the square
                // of the reach.
                for (int dy = -reach; dy <= reach && !near; ++dy)
                    for (int dx = -reach; dx <= reach && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < w && ny < h &&
                               solid[static_cast<std::size_t>(ny * w + nx)];
                    }
                if (near) Plot(x, y, rim);
            }
    }

    // Moves the picture out, so this must be the last use of a canvas for drawing.
    Sprite Take() { return std::move(sprite_); }
    int width() const { return w_; }
    int height() const { return h_; }
    int density() const { return d_; }

  private:
    Sprite sprite_;
    // Size in picture units and fine pixels per unit; sprite_.width is w_ * d_.
    int w_, h_, d_;
};

// Icons and the hilt are shown large; backdrops fill the screen.
constexpr int kIconDensity = 8;
constexpr int kBackdropDensity = 4;
constexpr int kPanelDensity = 4;
// One more than the corner radius of 4 that Panel draws, so the rounded part lies within the
// border.
constexpr int kPanelBorder = 5;

}  // namespace

// Uses the name as it stands, not its Slug, so names that differ only in case or punctuation still
// have separate keys.
std::string SpriteArt::IconKey(std::string_view weapon) {
    return "icon/" + std::string(weapon);
}

std::string SpriteArt::HiltKey(std::string_view saber) {
    return "model/hilt/" + std::string(saber);
}

// A run of other characters becomes a single dash, and dashes at either end are dropped: "Twin
// Blade, Mk 2!" gives "twin-blade-mk-2". A name without letters or digits gives an empty string.
std::string SpriteArt::Slug(std::string_view name) {
    std::string out;
    for (char ch : name) {
        // isalnum and tolower are undefined for negative values, which a plain char may hold for
        // bytes above 127.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            out += static_cast<char>(std::tolower(c));
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// Names with the same slug share one picture file, although their icon keys differ.
std::string SpriteArt::ArtPath(std::string_view weapon) {
    return DataFilePath("art/weapons/" + Slug(weapon) + ".svg");
}

std::string SpriteArt::BackdropKey(int index) {
    return "backdrop/" + std::to_string(index);
}

Sprite SpriteArt::GunIcon(std::string_view name, Color color, Catalogue::Family family) {
    Canvas c(IconKey(name), 64, 32, kIconDensity);
    const Color dark = Shade(color, 0.6f);
    const Color light = Shade(color, 1.25f);
    const float j = NameJitter(name, 1);
    if (family == Catalogue::Family::Scifi) {
        // Rounded body, ribbed emitter, a glowing tip in the weapon's colour.
        const int barrelEnd = 54 + static_cast<int>(j * 8.0f);
        c.Disc(24, 14, 9, color);
        c.Rect(18, 7, 44, 20, color);
        c.Disc(44, 13.5f, 6.5f, color);
        // Ribs are 3 units wide with a gap of 1. The last may pass barrelEnd by up to 2: at 57,
        // the rib starting at 56 ends at 59.
        for (int x = 44; x < barrelEnd; x += 4) c.Rect(x, 10, x + 3, 17, dark);
        c.Rect(44, 12, barrelEnd, 15, light);
        // The near-white core goes down first, so that the wider translucent glow tints it with
        // the weapon's colour.
        c.Disc(static_cast<float>(barrelEnd), 13.5f, 3.0f, Color{1, 1, 1, 0.9f});
        c.Disc(static_cast<float>(barrelEnd), 13.5f, 5.0f, Color{light.r, light.g, light.b, 0.4f});
        c.Quad(20, 19, 28, 19, 25, 29, 17, 29, dark);  // grip
        c.Rect(8, 10, 18, 17, dark);                   // power cell
        c.Rect(26, 9, 40, 11, light);                  // trim
    } else {
        // Stock, receiver, barrel, magazine and grip, proportions varied per weapon.
        const int barrelEnd = 56 + static_cast<int>(j * 7.0f);
        // A second salt varies the magazine independently of the barrel. Its length of 8 to 14
        // ends it at 25 to 31, within the height of 32.
        const float magLen = 8.0f + NameJitter(name, 2) * 6.0f;
        c.Quad(2, 10, 16, 11, 16, 18, 3, 21, dark);                      // stock
        c.Rect(16, 9, 44, 17, color);                                    // receiver
        c.Rect(44, 11, barrelEnd, 14, dark);                             // barrel
        c.Rect(barrelEnd - 3, 9, barrelEnd - 1, 11, dark);               // front sight
        c.Rect(22, 6, 34, 9, dark);                                      // optic rail
        c.Quad(30, 17, 36, 17, 38, 17 + magLen, 32, 17 + magLen, dark);  // magazine
        c.Quad(19, 17, 24, 17, 22, 26, 17, 26, dark);                    // grip
        c.Rect(17, 10, 43, 11, light);                                   // highlight
    }
    // Has to come last, since it traces the finished silhouette. Half the density makes the rim
    // half a unit wide.
    c.Outline({0.92f, 0.92f, 0.88f, 0.55f}, kIconDensity / 2);
    return c.Take();
}

Sprite SpriteArt::SaberIcon(std::string_view name, Color color, int bladeCount) {
    Canvas c(IconKey(name), 32, 64, kIconDensity);
    const Color glow{color.r, color.g, color.b, 0.35f};
    const Color core{std::min(1.0f, color.r + 0.5f), std::min(1.0f, color.g + 0.5f),
                     std::min(1.0f, color.b + 0.5f), 1.0f};
    // The tip lies on row 4 to 8, so a larger jitter means a shorter blade.
    const int tip = 4 + static_cast<int>(NameJitter(name, 3) * 4.0f);
    auto blade = [&](float tipX) {
        // From the hilt (x 16, y 46) out to the tip, a glow around a white-hot core.
        for (int y = tip; y < 46; ++y) {
            // Grows from just above 0 at the hilt to 1 at the tip. With tip 4 and tipX 9, row 25
            // gives 21 / 42 = 0.5 and x = 12.5: glow on columns 9 to 15, colour on 11 to 13, core
            // on 12.
            const float u = static_cast<float>(46 - y) / static_cast<float>(46 - tip);
            const float x = 16.0f + (tipX - 16.0f) * u;
            c.Rect(static_cast<int>(x) - 3, y, static_cast<int>(x) + 4, y + 1, glow);
            c.Rect(static_cast<int>(x) - 1, y, static_cast<int>(x) + 2, y + 1, color);
            c.Set(static_cast<int>(x), y, core);
        }
    };
    // Three or more blades are drawn as two, and a count of zero still shows one.
    if (bladeCount >= 2) {
        blade(9);
        blade(23);
    } else {
        blade(16);
    }
    const Color metal{0.55f, 0.57f, 0.6f, 1.0f};
    const Color grip{0.15f, 0.15f, 0.17f, 1.0f};
    c.Rect(12, 46, 21, 49, metal);  // emitter
    c.Rect(13, 49, 20, 60, grip);
    for (int y = 50; y < 60; y += 3) c.Rect(13, y, 20, y + 1, metal);
    c.Rect(14, 60, 19, 62, metal);  // pommel
    return c.Take();
}

// Indexes other than 1 and 2 paint the dusk hall, so an index out of range still gives a picture.
Sprite SpriteArt::Backdrop(int index) {
    Canvas c(BackdropKey(index), 96, 54, kBackdropDensity);
    const int w = c.width();
    const int h = c.height();
    if (index == 1) {
        // Bamboo garden: green haze, stalks of varying width with joints, a stone path.
        for (int y = 0; y < h; ++y)
            c.Rect(0, y, w, y + 1,
                   Color::Lerp({0.75f, 0.88f, 0.7f, 1}, {0.25f, 0.45f, 0.25f, 1},
                               static_cast<float>(y) / static_cast<float>(h)));
        for (int i = 0; i < 12; ++i) {
            // 37 shares no factor with the width of 96, so the twelve stalks start on different
            // columns, scattered as 0, 37, 74, 15 and so on.
            const int x = (i * 37) % w;
            const int sw = 2 + (i % 3);
            const Color stalk = Shade({0.35f, 0.6f, 0.3f, 1}, 0.7f + 0.1f * (i % 4));
            c.Rect(x, 0, x + sw, h - 8, stalk);
            for (int y = 6 + (i % 5) * 2; y < h - 8; y += 11)
                c.Rect(x, y, x + sw, y + 1, Shade(stalk, 0.6f));
        }
        c.Rect(0, h - 8, w, h, {0.5f, 0.5f, 0.45f, 1});
        for (int x = 3; x < w; x += 12) c.Rect(x, h - 6, x + 8, h - 3, {0.62f, 0.62f, 0.58f, 1});
    } else if (index == 2) {
        // Night range: deep blue, stars, lane lines and three targets.
        for (int y = 0; y < h; ++y)
            c.Rect(0, y, w, y + 1,
                   Color::Lerp({0.03f, 0.04f, 0.12f, 1}, {0.1f, 0.12f, 0.22f, 1},
                               static_cast<float>(y) / static_cast<float>(h)));
        // Fixed multipliers scatter the stars the same way each time, in the upper half only. At
        // density 4 the pixel centres nearest a star are about 0.18 units away, so a radius below
        // that would draw nothing; the smallest here is 0.22.
        for (int i = 0; i < 30; ++i)
            c.Disc(static_cast<float>((i * 53) % w) + 0.5f,
                   static_cast<float>((i * 29) % (h / 2)) + 0.5f,
                   0.22f + 0.08f * static_cast<float>(i % 3), {1, 1, 0.9f, 0.85f});
        c.Rect(0, h - 12, w, h, {0.12f, 0.12f, 0.14f, 1});
        for (int x = 0; x < w; x += 24) c.Rect(x, h - 12, x + 1, h, {0.9f, 0.8f, 0.2f, 1});
        for (int i = 0; i < 3; ++i) {
            const float cx = 16.0f + 32.0f * static_cast<float>(i);
            c.Rect(static_cast<int>(cx), 30, static_cast<int>(cx) + 1, h - 12,
                   {0.3f, 0.3f, 0.3f, 1});
            // Rings are painted from the outside in, each smaller disc covering the middle of the
            // last.
            c.Disc(cx, 26, 7, {0.95f, 0.95f, 0.95f, 1});
            c.Disc(cx, 26, 5, {0.85f, 0.1f, 0.1f, 1});
            c.Disc(cx, 26, 3, {0.95f, 0.95f, 0.95f, 1});
            c.Disc(cx, 26, 1.5f, {0.85f, 0.1f, 0.1f, 1});
        }
    } else {
        // Dusk hall: a warm sky through an opening, paper walls between dark posts, a
        // wooden floor.
        for (int y = 0; y < h; ++y)
            c.Rect(0, y, w, y + 1,
                   Color::Lerp({0.98f, 0.62f, 0.3f, 1}, {0.45f, 0.25f, 0.45f, 1},
                               static_cast<float>(y) / static_cast<float>(h)));
        c.Rect(0, 0, w, 6, {0.25f, 0.15f, 0.1f, 1});
        for (int x = 0; x < w; x += 24) {
            c.Rect(x + 2, 8, x + 22, 36, {0.95f, 0.92f, 0.82f, 1});
            for (int gx = x + 2; gx < x + 22; gx += 5)
                c.Rect(gx, 8, gx + 1, 36, {0.6f, 0.45f, 0.3f, 1});
            for (int gy = 8; gy < 36; gy += 7)
                c.Rect(x + 2, gy, x + 22, gy + 1, {0.6f, 0.45f, 0.3f, 1});
            c.Rect(x, 6, x + 2, 38, {0.3f, 0.18f, 0.1f, 1});
        }
        // Painted after the wall loop because it covers the panels and post already drawn there.
        c.Rect(36, 8, 60, 36, {0.98f, 0.7f, 0.35f, 1});  // the open screen
        c.Disc(48, 24, 5, {1.0f, 0.9f, 0.6f, 1});        // setting sun
        // Boards are bands of three rows, alternating between 0.8 and full brightness.
        for (int y = 38; y < h; ++y)
            c.Rect(0, y, w, y + 1, Shade({0.55f, 0.35f, 0.2f, 1}, 0.8f + 0.2f * ((y / 3) % 2)));
    }
    return c.Take();
}

Sprite SpriteArt::Panel() {
    Canvas c(std::string(kPanelKey), 32, 32, kPanelDensity);
    const Color fill{0.08f, 0.09f, 0.12f, 0.85f};
    const Color edge{0.85f, 0.75f, 0.45f, 1.0f};
    // Rounded corners of radius 4 with a one-unit gold edge; the corners keep their size
    // however large the panel is stretched.
    const float inv = 1.0f / static_cast<float>(c.density());
    for (int py = 0; py < 32 * c.density(); ++py)
        for (int px = 0; px < 32 * c.density(); ++px) {
            const float x = (static_cast<float>(px) + 0.5f) * inv;
            const float y = (static_cast<float>(py) + 0.5f) * inv;
            // dx and dy measure how far the point lies outside the inner square from 4 to 28, and
            // are 0 within it. Away from the corners only one of them counts, which gives straight
            // edges; at a corner both do, which rounds it. At x = y = 1 both are 3, so d is 4.24
            // and the pixel is left transparent.
            const float dx = std::max({0.0f, 4.0f - x, x - 28.0f});
            const float dy = std::max({0.0f, 4.0f - y, y - 28.0f});
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 4.0f) continue;
            const bool rim = d > 3.0f || x < 1.0f || y < 1.0f || x > 31.0f || y > 31.0f;
            c.Plot(px, py, rim ? edge : fill);
        }
    Sprite s = c.Take();
    s.border = kPanelBorder;
    return s;
}

Sprite SpriteArt::Hilt() {
    Canvas c(std::string(kHiltKey), 12, 28, kIconDensity);
    const Color metal{0.6f, 0.62f, 0.66f, 1.0f};
    const Color dark{0.12f, 0.12f, 0.14f, 1.0f};
    c.Rect(1, 0, 11, 4, metal);  // emitter
    c.Rect(2, 4, 10, 24, dark);
    for (int y = 6; y < 24; y += 4) c.Rect(2, y, 10, y + 1, metal);
    c.Rect(5, 9, 7, 12, {0.9f, 0.2f, 0.15f, 1.0f});  // activator
    c.Rect(3, 24, 9, 28, metal);                     // pommel
    return c.Take();
}

Sprite SpriteArt::HitMark() {
    Canvas c(std::string(kHitMarkKey), 8, 8, kIconDensity);
    // Dark scorch, pale ring, then hole. The opaque hole replaces the middle of the pale disc and
    // leaves a ring 0.35 units wide.
    c.Disc(4, 4, 3.8f, {0.08f, 0.06f, 0.05f, 0.35f});
    c.Disc(4, 4, 1.4f, {0.85f, 0.8f, 0.75f, 0.8f});
    c.Disc(4, 4, 1.05f, {0.02f, 0.02f, 0.02f, 1.0f});
    return c.Take();
}

void SpriteArt::AddAll(const Catalogue& catalogue, platform::Resources& resources) {
    // Registered with their sizes now and drawn when first shown: building the main scene
    // must not paint every icon of the catalogue in one frame.
    auto add = [&](std::string key, int w, int h, int density, int border,
                   std::function<Sprite()> paint) -> Sprite& {
        auto s = std::make_shared<Sprite>();
        // Copied here because key is moved from in the last statement.
        s->name = key;
        s->width = w * density;
        s->height = h * density;
        s->density = density;
        s->border = border;
        // Only the painter's pixels are kept; its name, size and border are dropped. The size
        // given to add must match the painter's canvas, or the pixels would not fit the registered
        // width and height.
        s->draw = [paint = std::move(paint)] { return paint().pixels; };
        return resources.Add(std::move(key), std::move(s));
    };
    // Each weapon's picture is its vector art where the screen draws SVG; the icons drawn
    // here stand in elsewhere.
    auto gun = [&](const Catalogue::Gun& g, Catalogue::Family family) {
        // The closure runs long after this call, so it holds its own name, colour and family
        // rather than a reference to g.
        add(IconKey(g.name), 64, 32, kIconDensity, 0, [name = g.name, color = g.iconColor, family] {
            return GunIcon(name, color, family);
        }).vectorPath = ArtPath(g.name);
    };
    for (const auto& g : catalogue.rifles) gun(g, Catalogue::Family::Rifle);
    for (const auto& g : catalogue.scifi) gun(g, Catalogue::Family::Scifi);
    for (const auto& s : catalogue.sabers) {
        add(IconKey(s.name), 32, 64, kIconDensity, 0,
            [name = s.name, color = s.iconColor, blades = static_cast<int>(s.blades.size())] {
                return SaberIcon(name, color, blades);
            })
            .vectorPath = ArtPath(s.name);
        // Sabers share the painted hilt but each has its own key, because the vector picture
        // differs from saber to saber.
        Sprite& hilt = add(HiltKey(s.name), 12, 28, kIconDensity, 0, [] { return Hilt(); });
        hilt.vectorPath = ArtPath(s.name);
        // The path is that of the whole saber picture, so the view picks out the hilt. Its last
        // two numbers, 12 and 28, match the size registered above.
        std::copy(std::begin(kHiltView), std::end(kHiltView), hilt.vectorView);
    }
    // i is captured by value; a reference would outlive the loop variable.
    for (int i = 0; i < kBackdropCount; ++i)
        add(BackdropKey(i), 96, 54, kBackdropDensity, 0, [i] { return Backdrop(i); });
    // The border is passed here as well because the one Panel sets on its own sprite is not
    // carried over.
    add(std::string(kPanelKey), 32, 32, kPanelDensity, kPanelBorder, [] { return Panel(); });
    add(std::string(kHiltKey), 12, 28, kIconDensity, 0, [] { return Hilt(); });
    add(std::string(kHitMarkKey), 8, 8, kIconDensity, 0, [] { return HitMark(); }).vectorPath =
        DataFilePath("art/effects/hit-mark.svg");
}

}  // namespace app
