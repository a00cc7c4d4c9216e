// The scene's draw calls on the page's <canvas> through its 2D context. Sprites become
// offscreen canvases once (a sprite's SVG picture, drawn by the browser, replaces its pixels
// once loaded); a tint other than white is multiplied in on a scratch canvas.
// Soft light and shade are one round blob per colour (kept, as the colours of a scene are
// few), drawn with the "lighter" operation or laid over; large ones at a lower resolution.
// Layers are canvases of the page's size.
#pragma once

#include <unordered_map>

#include "platform/render/DrawBackend.h"

namespace platform::web {

class WebCanvas final : public render::DrawBackend {
  public:
    // Matches the canvas's pixel size to its size on the page; call once a frame.
    void Fit();

    void OutputSize(int& width, int& height) const override;
    float PixelsPerPoint() const override { return static_cast<float>(ratio_); }
    void Clear(Color c) override;
    void SetBlend(render::Blend blend) override;
    void FillRect(render::Rect r, Color c) override;
    void DrawSprite(const Sprite& sprite, render::Rect dst, Color tint) override;
    void DrawSpritePart(const Sprite& sprite, render::Rect src, render::Rect dst,
                        Color tint) override;
    render::TextFit DrawText(const std::string& text, render::Rect box, int size, int least,
                             Color c) override;
    void DrawLine(render::Point a, render::Point b, float width, Color c) override;
    void SetClip(const render::Rect* r) override;
    void FillRoundRect(render::FRect r, float radius, Color c) override;
    void SoftDisc(Vec2 centre, float radius, Color c) override;
    void SoftStreak(Vec2 a, Vec2 b, float width, Color c) override;
    void ShadeStreak(Vec2 a, Vec2 b, float width, Color c) override;
    int MaxLayers() const override { return 4; }
    render::TextFit MeasureText(const std::string& text, render::Rect box, int size,
                                int least) override;
    bool LayersLost() override;
    void BeginLayer(int index, const render::Rect* dirty, int count) override;
    void EndLayer() override;
    void DrawLayer(int index, render::Rect part, bool opaque) override;
    bool KeepsPicture() const override { return true; }

    // Canvas pixels per CSS pixel, for pointer coordinates.
    double pixelRatio() const { return ratio_; }
    // Lays the large blobs still waiting (see Soft) on the canvas; call at the end of a frame.
    void Flush();

  private:
    // Blobs this wide or wider are drawn at a quarter of the resolution into a scratch canvas,
    // and a run of them laid at once, scaled up: a puff of smoke may cover a third of the
    // screen, and a soft falloff scaled up looks the same. `b` == `a`: a disc of `radius`.
    static constexpr int kLowScale = 4;
    static constexpr float kLowRadius = 48.0f;
    enum class Pending { None, Light, Shade };
    void Soft(Vec2 a, Vec2 b, float width, float radius, Color c, bool over);

    int SpriteId(const Sprite& sprite);
    render::TextFit Text(const std::string& text, render::Rect box, int size, int least, Color c,
                         bool draw);

    std::unordered_map<const Sprite*, int> sprites_;
    int width_ = 1;
    int height_ = 1;
    double ratio_ = 1.0;
    Pending pending_ = Pending::None;
    // What the pending blobs cover: left, top, right, bottom in canvas pixels.
    float low_[4] = {1e30f, 1e30f, -1e30f, -1e30f};
};

}  // namespace platform::web
