/*
 * Records draw calls as commands and plays them back on a real backend. The drawing methods skip
 * what would show nothing, work out a bounding rectangle and hand it to Add, which stamps the
 * current blend and clip on a new command and extends the newest source. The characters of texts
 * go into one shared string that commands point into by offset. Replay runs the other way, sending
 * clip and blend to the backend when they differ from what ReplayState remembers. Begin has to
 * come before any recording, since Add needs a source and text is measured through the stored
 * screen.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace platform::render {
namespace {

// A float rectangle grown by `by` on every side, out to whole pixels.
Rect Around(float x0, float y0, float x1, float y1, float by) {
    // Min and max let the two ends come in either order, as a line's may. With x0 = 10.5, x1 = 4.2
    // and by = 1, the left edge is floor(3.2) = 3 and the right is ceil(11.5) = 12, so the width
    // is 9.
    const int l = static_cast<int>(std::floor(std::min(x0, x1) - by));
    const int t = static_cast<int>(std::floor(std::min(y0, y1) - by));
    const int r = static_cast<int>(std::ceil(std::max(x0, x1) + by));
    const int b = static_cast<int>(std::ceil(std::max(y0, y1) + by));
    return {l, t, r - l, b - t};
}

bool SameRect(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

Rect Union(Rect a, Rect b) {
    // An empty rectangle still has a position, and without these tests the result would stretch
    // out to it.
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool SameDraw(const DrawCommand& a, std::string_view textA, const DrawCommand& b,
              std::string_view textB) {
    // The clip counts only when both are clipped: Add copies clip_ even with clipping off, and
    // that leftover must not make equal draws differ. Text offsets are left out too, as the same
    // text may sit elsewhere in another list.
    if (a.op != b.op || a.blend != b.blend || a.clipped != b.clipped || a.sprite != b.sprite ||
        a.size != b.size || a.least != b.least || !SameRect(a.a, b.a) || !SameRect(a.b, b.b) ||
        !SameColor(a.color, b.color) || (a.clipped && !SameRect(a.clip, b.clip)))
        return false;
    // Values an op does not use keep their default of zero, so all five can be compared whatever
    // the op.
    for (int i = 0; i < 5; ++i)
        if (a.f[i] != b.f[i]) return false;
    return textA == textB;
}

void DrawList::Begin(DrawBackend& screen) {
    screen_ = &screen;
    screen.OutputSize(width_, height_);
    pointPixels_ = screen.PixelsPerPoint();
    blend_ = Blend::Alpha;
    clipped_ = false;
    commands_.clear();
    sources_.clear();
    text_.clear();
    // A group without an id, so that draws made before the first named source have one to belong
    // to.
    BeginSource(nullptr);
}

void DrawList::BeginSource(const void* id) {
    // A source that drew nothing keeps its place: where it drew last frame may matter.
    const auto at = static_cast<std::uint32_t>(commands_.size());
    sources_.push_back({id, at, at});
}

// The reference lasts until the next Add, which may move the vector's storage; callers fill in
// their fields at once.
DrawCommand& DrawList::Add(DrawOp op, Rect bounds) {
    DrawCommand& c = commands_.emplace_back();
    c.op = op;
    c.blend = blend_;
    c.clipped = clipped_;
    c.clip = clip_;
    c.bounds = clipped_ ? Intersect(bounds, clip_) : bounds;
    // Stretches the open source over the new command: one opened after five commands starts as [5,
    // 5) and is [5, 7) after two draws.
    sources_.back().end = static_cast<std::uint32_t>(commands_.size());
    return c;
}

void DrawList::OutputSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

// The whole output filled opaque, which is what a clear leaves; as a fill it can be drawn in
// a layer and inside a part of the screen.
void DrawList::Clear(Color c) {
    // Clip and blend are set aside for the fill and put back after, or a clear made under a clip
    // would cover just that part. The clip rectangle itself is not touched, so restoring the flag
    // is enough.
    const bool clipped = clipped_;
    const Blend blend = blend_;
    clipped_ = false;
    blend_ = Blend::Alpha;
    FillRect({0, 0, width_, height_}, {c.r, c.g, c.b, 1.0f});
    clipped_ = clipped;
    blend_ = blend;
}

void DrawList::FillRect(Rect r, Color c) {
    if (c.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
    DrawCommand& d = Add(DrawOp::Fill, r);
    d.a = r;
    d.color = c;
}

void DrawList::DrawSprite(const Sprite& sprite, Rect dst, Color tint) {
    if (tint.a <= 0.0f || dst.w <= 0 || dst.h <= 0) return;
    DrawCommand& d = Add(DrawOp::Sprite, dst);
    d.a = dst;
    // Kept by address: the sprite must stay alive and in place for as long as the command may be
    // replayed.
    d.sprite = &sprite;
    d.color = tint;
}

void DrawList::DrawSpritePart(const Sprite& sprite, Rect src, Rect dst, Color tint) {
    if (tint.a <= 0.0f || dst.w <= 0 || dst.h <= 0) return;
    DrawCommand& d = Add(DrawOp::SpritePart, dst);
    d.a = dst;
    d.b = src;
    d.sprite = &sprite;
    d.color = tint;
}

TextFit DrawList::MeasureText(const std::string& text, Rect box, int size, int least) {
    return screen_->MeasureText(text, box, size, least);
}

TextFit DrawList::DrawText(const std::string& text, Rect box, int size, int least, Color c) {
    // Measured before the early return, as the caller gets the fit even when nothing is recorded.
    const TextFit fit = screen_->MeasureText(text, box, size, least);
    if (text.empty() || c.a <= 0.0f) return fit;
    // The ink and its outline, which reaches a twelfth of the type size out (a sixth with
    // the canvas's stroke), with room to spare.
    const int margin = 2 + std::max(fit.pixels, size) / 4;
    // For a size of 24 fitted down to 20 pixels the margin is 2 + 24 / 4 = 8, so an extent of 100
    // by 24 gets bounds of 116 by 40.
    const Rect e = fit.extent;
    DrawCommand& d =
        Add(DrawOp::Text, {e.x - margin, e.y - margin, e.w + 2 * margin, e.h + 2 * margin});
    d.a = box;
    // The size asked for, not the fitted one: Replay passes the same box and limits on, and the
    // backend fits the text again.
    d.size = size;
    d.least = least;
    d.color = c;
    // The offset has to be read before the text is appended below.
    d.text = static_cast<std::uint32_t>(text_.size());
    d.textLength = static_cast<std::uint32_t>(text.size());
    text_ += text;
    return fit;
}

void DrawList::DrawLine(Point a, Point b, float width, Color c) {
    if (c.a <= 0.0f) return;
    DrawCommand& d =
        Add(DrawOp::Line, Around(static_cast<float>(a.x), static_cast<float>(a.y),
                                 static_cast<float>(b.x), static_cast<float>(b.y), width / 2 + 2));
    // Two end points packed into a rectangle: w and h hold the second point, not a size, and
    // Replay unpacks them the same way.
    d.a = {a.x, a.y, b.x, b.y};
    d.f[0] = width;
    d.color = c;
}

void DrawList::FillRoundRect(FRect r, float radius, Color c) {
    if (c.a <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
    DrawCommand& d = Add(DrawOp::Round, Around(r.x, r.y, r.x + r.w, r.y + r.h, 1));
    d.f[0] = r.x;
    d.f[1] = r.y;
    d.f[2] = r.w;
    d.f[3] = r.h;
    d.f[4] = radius;
    d.color = c;
}

void DrawList::SoftDisc(Vec2 centre, float radius, Color c) {
    if (c.a <= 0.0f || radius <= 0.0f) return;
    // Passing the centre twice gives a square around it: centre (20, 20) with radius 5 grows by 6
    // to {14, 14, 12, 12}.
    DrawCommand& d =
        Add(DrawOp::SoftDisc, Around(centre.x, centre.y, centre.x, centre.y, radius + 1));
    d.f[0] = centre.x;
    d.f[1] = centre.y;
    d.f[4] = radius;
    d.color = c;
}

void DrawList::SoftStreak(Vec2 a, Vec2 b, float width, Color c) {
    AddStreak(DrawOp::SoftStreak, a, b, width, c);
}

void DrawList::ShadeStreak(Vec2 a, Vec2 b, float width, Color c) {
    AddStreak(DrawOp::ShadeStreak, a, b, width, c);
}

// Both streaks share one layout of values; the op alone tells them apart, for Replay and for
// DrawCommand::Additive.
void DrawList::AddStreak(DrawOp op, Vec2 a, Vec2 b, float width, Color c) {
    if (c.a <= 0.0f || width <= 0.0f) return;
    DrawCommand& d = Add(op, Around(a.x, a.y, b.x, b.y, width / 2 + 1));
    d.f[0] = a.x;
    d.f[1] = a.y;
    d.f[2] = b.x;
    d.f[3] = b.y;
    d.f[4] = width;
    d.color = c;
}

void DrawList::SetClip(const Rect* r) {
    clipped_ = r != nullptr;
    // Copied, so the caller's rectangle need not outlive the call. On null the old value stays but
    // does not count while clipped_ is false.
    if (r) clip_ = *r;
}

void DrawList::Replay(const DrawCommand& c, std::string_view text, DrawBackend& out,
                      const Rect* within, ReplayState& state) const {
    bool clipped = c.clipped;
    Rect clip = c.clip;
    if (within) {
        clip = clipped ? Intersect(clip, *within) : *within;
        clipped = true;
    }
    // Leaves before anything is set, so `state` still matches what `out` was last given.
    if (clipped && (clip.w <= 0 || clip.h <= 0)) return;
    if (!state.known || state.clipped != clipped || (clipped && !SameRect(state.clip, clip))) {
        out.SetClip(clipped ? &clip : nullptr);
        state.clipped = clipped;
        state.clip = clip;
    }
    if (!state.known || state.blend != c.blend) {
        out.SetBlend(c.blend);
        state.blend = c.blend;
    }
    state.known = true;
    switch (c.op) {
        case DrawOp::Fill:
            out.FillRect(c.a, c.color);
            break;
        case DrawOp::Sprite:
            out.DrawSprite(*c.sprite, c.a, c.color);
            break;
        case DrawOp::SpritePart:
            out.DrawSpritePart(*c.sprite, c.b, c.a, c.color);
            break;
        case DrawOp::Text:
            // DrawText takes a std::string, so the view is copied into the shared buffer. This
            // const method therefore writes to the list, and two threads must not replay from one
            // list at once.
            scratch_.assign(text);
            out.DrawText(scratch_, c.a, c.size, c.least, c.color);
            break;
        case DrawOp::Line:
            out.DrawLine({c.a.x, c.a.y}, {c.a.w, c.a.h}, c.f[0], c.color);
            break;
        case DrawOp::Round:
            out.FillRoundRect({c.f[0], c.f[1], c.f[2], c.f[3]}, c.f[4], c.color);
            break;
        case DrawOp::SoftDisc:
            out.SoftDisc({c.f[0], c.f[1]}, c.f[4], c.color);
            break;
        case DrawOp::SoftStreak:
            out.SoftStreak({c.f[0], c.f[1]}, {c.f[2], c.f[3]}, c.f[4], c.color);
            break;
        case DrawOp::ShadeStreak:
            out.ShadeStreak({c.f[0], c.f[1]}, {c.f[2], c.f[3]}, c.f[4], c.color);
            break;
    }
}

}  // namespace platform::render
