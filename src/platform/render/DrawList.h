// A frame's draws kept as plain commands instead of drawn: the scene walk draws into it, and
// the layer cache (LayerCache) compares it with the last frame's and draws it out. Each
// command carries the clip and blend it was made under and the rectangle of pixels it may
// touch, so any of them can be drawn again alone, inside any part of the screen.
//
// Draws are grouped by the source that made them (a scene object, the overlays): BeginSource
// opens a group. Text is measured by the screen the list stands in front of, at once, as the
// walk needs where it went.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/DrawBackend.h"

namespace platform::render {

enum class DrawOp : std::uint8_t {
    Fill,
    Sprite,
    SpritePart,
    Text,
    Line,
    Round,
    SoftDisc,
    SoftStreak,
    ShadeStreak
};

struct DrawCommand {
    DrawOp op = DrawOp::Fill;
    Blend blend = Blend::Alpha;
    bool clipped = false;
    Rect clip;
    Rect a;                        // the fill, a sprite's destination, a text's box
    Rect b;                        // a sprite part's source
    float f[5] = {0, 0, 0, 0, 0};  // round: x y w h radius; soft: ax ay bx by width (or radius)
    Color color;
    const Sprite* sprite = nullptr;
    int size = 0, least = 0;
    std::uint32_t text = 0, textLength = 0;  // into the list's text
    Rect bounds;                             // every pixel it may touch, within its clip

    // Light added onto what is below: it cannot be kept in a layer and laid over later.
    bool Additive() const {
        return blend == Blend::Add || op == DrawOp::SoftDisc || op == DrawOp::SoftStreak;
    }
};

// One source's draws: commands [begin, end) of the list.
struct DrawSource {
    const void* id = nullptr;
    std::uint32_t begin = 0, end = 0;
};

class DrawList final : public DrawBackend {
  public:
    // Empties the list; text is measured by `screen` and the output's size is its.
    void Begin(DrawBackend& screen);
    // Later draws belong to `id` (until the next call).
    void BeginSource(const void* id);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<DrawSource>& sources() const { return sources_; }
    const std::string& text() const { return text_; }
    std::string_view TextOf(const DrawCommand& c) const {
        return std::string_view(text_).substr(c.text, c.textLength);
    }
    // The command drawn on `out` with its own blend and clip, the clip narrowed to `within`
    // when given. `state` remembers what `out` was last set to, so unchanged state is not set
    // again; reset it (ReplayState{}) whenever something else may have changed it.
    struct ReplayState {
        bool known = false;
        bool clipped = false;
        Rect clip;
        Blend blend = Blend::Alpha;
    };
    void Replay(const DrawCommand& c, std::string_view text, DrawBackend& out, const Rect* within,
                ReplayState& state) const;

    // The recording side.
    void OutputSize(int& width, int& height) const override;
    float PixelsPerPoint() const override { return pointPixels_; }
    void Clear(Color c) override;
    void SetBlend(Blend blend) override { blend_ = blend; }
    void FillRect(Rect r, Color c) override;
    void DrawSprite(const Sprite& sprite, Rect dst, Color tint) override;
    void DrawSpritePart(const Sprite& sprite, Rect src, Rect dst, Color tint) override;
    TextFit DrawText(const std::string& text, Rect box, int size, int least, Color c) override;
    TextFit MeasureText(const std::string& text, Rect box, int size, int least) override;
    void DrawLine(Point a, Point b, float width, Color c) override;
    void FillRoundRect(FRect r, float radius, Color c) override;
    void SoftDisc(Vec2 centre, float radius, Color c) override;
    void SoftStreak(Vec2 a, Vec2 b, float width, Color c) override;
    void ShadeStreak(Vec2 a, Vec2 b, float width, Color c) override;
    void SetClip(const Rect* r) override;

  private:
    DrawCommand& Add(DrawOp op, Rect bounds);
    void AddStreak(DrawOp op, Vec2 a, Vec2 b, float width, Color c);

    DrawBackend* screen_ = nullptr;
    int width_ = 0, height_ = 0;
    float pointPixels_ = 1.0f;
    Blend blend_ = Blend::Alpha;
    bool clipped_ = false;
    Rect clip_;
    std::vector<DrawCommand> commands_;
    std::vector<DrawSource> sources_;
    std::string text_;
    mutable std::string scratch_;  // a text drawn again, without a string made each time
};

// Two commands draw the same pixels: the same call, state and text.
bool SameDraw(const DrawCommand& a, std::string_view textA, const DrawCommand& b,
              std::string_view textB);

// The smallest rectangle holding both (an empty one holds nothing).
Rect Union(Rect a, Rect b);

}  // namespace platform::render
