// What a screen must offer for the scene to be drawn on it: filled and rounded rectangles,
// tinted sprites, outlined text, thick lines, soft glows and additive blending, in pixels
// from the top left. The desktop window and the browser canvas each implement it, so both
// show the same shapes.
#pragma once

#include <cmath>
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

struct FRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Where a text went: the extent of its ink (its lines' boxes) and the type size used; cut
// when it did not fit even at the floor and shows only as far as its frame.
struct TextFit {
    Rect extent;
    int pixels = 0;
    bool cut = false;
};

// Type is never drawn smaller than this on a screen of the reference size or larger.
constexpr int kMinTextPixels = 16;
// Nor than this on any screen: smaller UIs lower the floor with their scale down to it.
constexpr int kLeastTextPixels = 10;

enum class Blend { Alpha, Add };

class DrawBackend {
  public:
    virtual ~DrawBackend() = default;

    virtual void OutputSize(int& width, int& height) const = 0;
    // Output pixels per point of the screen (a CSS pixel in a browser): what a finger's size
    // is measured in.
    virtual float PixelsPerPoint() const { return 1.0f; }
    virtual void Clear(Color c) = 0;
    virtual void SetBlend(Blend blend) = 0;
    virtual void FillRect(Rect r, Color c) = 0;
    // The sprite's pixels stretched over `dst`, multiplied by `tint`. The same Sprite object
    // is drawn again every frame, so a backend may keep what it made of it by address.
    virtual void DrawSprite(const Sprite& sprite, Rect dst, Color tint) = 0;
    // The part `src` (in the sprite's pixels) of it, stretched over `dst`.
    virtual void DrawSpritePart(const Sprite& sprite, Rect src, Rect dst, Color tint) = 0;
    // Text centred in `box` over a dark outline that keeps it readable on any backdrop: at
    // `size` or smaller down to `least`, on two lines split at a space when one will not fit.
    virtual TextFit DrawText(const std::string& text, Rect box, int size, int least, Color c) = 0;
    virtual void DrawLine(Point a, Point b, float width, Color c) = 0;
    // Corners rounded to `radius` (clamped to half the shorter side: a disc or a pill).
    virtual void FillRoundRect(FRect r, float radius, Color c) = 0;
    // Light added onto what is below, whatever the blend: a round blob whose alpha falls off
    // smoothly to 0 at the rim, so that crowded ones add up to light rather than to squares.
    virtual void SoftDisc(Vec2 centre, float radius, Color c) = 0;
    // The blob's middle stretched from `a` to `b`, `width` across, its halves as caps.
    virtual void SoftStreak(Vec2 a, Vec2 b, float width, Color c) = 0;
    // Like SoftStreak, but laid over what is below rather than added: smoke, and the dark
    // halo that keeps a glow visible on a light backdrop. `a` == `b` is a disc. By default
    // two plain strokes, narrower and denser inside.
    virtual void ShadeStreak(Vec2 a, Vec2 b, float width, Color c) {
        const Color half{c.r, c.g, c.b, c.a * 0.5f};
        if (std::fabs(a.x - b.x) < 1.0f && std::fabs(a.y - b.y) < 1.0f) {
            FillRoundRect({a.x - width / 2, a.y - width / 2, width, width}, width / 2, half);
            FillRoundRect({a.x - width / 4, a.y - width / 4, width / 2, width / 2}, width / 4,
                          half);
            return;
        }
        const Point pa{static_cast<int>(a.x), static_cast<int>(a.y)};
        const Point pb{static_cast<int>(b.x), static_cast<int>(b.y)};
        DrawLine(pa, pb, width * 0.7f, half);
        DrawLine(pa, pb, width * 0.35f, half);
    }
    // Later calls draw only inside `r`; null lifts the clip.
    virtual void SetClip(const Rect* r) = 0;

    // Layers: surfaces of the output's size kept from one frame to the next, so that what did
    // not change since the last frame is copied rather than drawn again (see LayerCache). A
    // screen without them draws every call as it comes.
    //
    // How many layers it keeps (0: none).
    virtual int MaxLayers() const { return 0; }
    // Where DrawText would put the text, without drawing it.
    virtual TextFit MeasureText(const std::string& /*text*/, Rect box, int size, int /*least*/) {
        return {box, size, false};
    }
    // True once after the layers' contents were lost or went stale underneath: surfaces made
    // again, a picture that finished loading into a sprite drawn in them.
    virtual bool LayersLost() { return false; }
    // Later calls draw into layer `index` (made at the output's size if it is not), whose
    // `count` rectangles `dirty` are first cleared to transparent; the caller clips its draws
    // to them. Draws in a layer are laid over what it holds exactly as over the screen.
    virtual void BeginLayer(int /*index*/, const Rect* /*dirty*/, int /*count*/) {}
    // Later calls draw on the screen again.
    virtual void EndLayer() {}
    // The part `part` of layer `index` laid over the screen (inside the clip in force) as if
    // its draws were made there; `opaque`: the layer is opaque there, and may simply replace
    // the screen.
    virtual void DrawLayer(int /*index*/, Rect /*part*/, bool /*opaque*/) {}
    // The screen still shows the last frame's picture when the next begins (a canvas does; a
    // window whose buffers are swapped does not), so only what changed need be drawn again.
    virtual bool KeepsPicture() const { return false; }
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
