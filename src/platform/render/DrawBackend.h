// What a screen must offer for the scene to be drawn on it: filled rectangles, tinted
// sprites, centred text, thick lines and additive blending, in pixels from the top left.
// The desktop window and the browser canvas each implement it.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace platform {
struct Sprite;
}  // namespace platform

namespace platform::render {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Point {
    int x = 0, y = 0;
};

enum class Blend { Alpha, Add };

class DrawBackend {
  public:
    virtual ~DrawBackend() = default;

    virtual void OutputSize(int& width, int& height) const = 0;
    virtual void Clear(Color c) = 0;
    virtual void SetBlend(Blend blend) = 0;
    virtual void FillRect(Rect r, Color c) = 0;
    // The sprite's pixels stretched over `dst`, multiplied by `tint`. The same Sprite object
    // is drawn again every frame, so a backend may keep what it made of it by address.
    virtual void DrawSprite(const Sprite& sprite, Rect dst, Color tint) = 0;
    // The part `src` (in the sprite's pixels) of it, stretched over `dst`.
    virtual void DrawSpritePart(const Sprite& sprite, Rect src, Rect dst, Color tint) = 0;
    // One line of text centred in `box`, shrunk (never grown) to fit it.
    virtual void DrawText(const std::string& text, Rect box, int size, Color c) = 0;
    virtual void DrawLine(Point a, Point b, float width, Color c) = 0;
    // Later calls draw only inside `r`; null lifts the clip.
    virtual void SetClip(const Rect* r) = 0;
};

// The overlap of two rectangles (empty, at a's corner, when they do not meet).
inline Rect Intersect(Rect a, Rect b) {
    const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    const int y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform::render
