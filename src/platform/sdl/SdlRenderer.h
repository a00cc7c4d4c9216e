// The desktop's screen for the shared scene walk, with SDL's 2D renderer. Shapes are triangles
// (SDL_RenderGeometry): rounded panels, soft glows added onto what is below from one round
// blob texture; text is SDL_ttf's, outlined and wrapped, cached by size and string.
//
// Over the scene it draws the desktop's own moments: the key hints, the back key's sign and
// the pause while the window has lost focus.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SceneRenderer.h"

namespace platform {
class Engine;
struct Sprite;
}  // namespace platform

namespace platform::sdl {

class SdlRenderer : public render::SceneRenderer {
  public:
    // `fontPath` covers Thai; Latin text uses a narrower face where one is installed.
    SdlRenderer(SDL_Renderer* renderer, std::string fontPath);
    ~SdlRenderer();

    // Draws a frame into the back buffer; the caller presents it.
    void Draw(Engine& engine, bool torchOn);

    // The desktop's own moments, drawn over the scene: the back key was pressed (a short
    // sign), the window lost focus (the app is paused until it comes back).
    void NoteBackKey() { backKeyFrames_ = 45; }
    void SetFocusLost(bool lost) { focusLost_ = lost; }
    // The developer's band of key hints (and the "Back" tag the back key shows); off for
    // players.
    void SetKeyHints(bool on) { keyHints_ = on; }

    static constexpr int kMinTextPixels = render::kMinTextPixels;

  private:
    class Screen final : public render::DrawBackend {
      public:
        explicit Screen(SdlRenderer& owner) : o_(owner) {}
        void OutputSize(int& width, int& height) const override;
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
        int MaxLayers() const override;
        render::TextFit MeasureText(const std::string& text, render::Rect box, int size,
                                    int least) override;
        bool LayersLost() override;
        void BeginLayer(int index, const render::Rect* dirty, int count) override;
        void EndLayer() override;
        void DrawLayer(int index, render::Rect part, bool opaque) override;

      private:
        SdlRenderer& o_;
    };

    void PaintOverlays(bool torchOn, bool paused) override;
    void PaintKeyHints(int size);

    // Lays the text out and, unless only `measure`d, draws it.
    render::TextFit DrawText(const std::string& text, SDL_Rect r, int size, int least, Color color,
                             bool measure = false);
    // Where DrawText would put it, kept by text, box size and sizes: every text on the screen
    // is measured every frame, and trying its sizes costs a few microseconds each time.
    render::TextFit Measure(const std::string& text, render::Rect box, int size, int least);
    // `plain`: the regular face, narrower than the bold one that is tried first.
    SDL_Texture* TextTexture(const std::string& text, int size, bool plain, int& w, int& h);

    void SoftDisc(float cx, float cy, float radius, Color c);
    void SoftQuad(SDL_FPoint a, SDL_FPoint b, float width, Color c);
    void Triangles(const SDL_Vertex* v, int count, const int* indices, int indexCount,
                   SDL_Texture* texture);

    SDL_Texture* SpriteTexture(const Sprite& s);
    TTF_Font* Font(int size, bool thai, bool plain = false);

    SDL_Renderer* r_;
    std::string fontPath_;
    std::string latinFontPath_;
    std::string plainFontPath_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by size; Thai faces negative, plain +1000
    std::unordered_map<const Sprite*, SDL_Texture*> sprites_;
    std::unordered_map<std::string, SDL_Texture*> texts_;
    struct Measured {
        render::Rect extent;  // from the box's corner
        int pixels = 0;
    };
    std::unordered_map<std::string, Measured> measured_;
    std::string measureKey_;       // made again for each look-up, without allocating
    SDL_Texture* soft_ = nullptr;  // a round blob, white, alpha falling off to the rim
    // Layers: target textures of the output's size, laid with premultiplied alpha (what
    // alpha blending into a clear target leaves); none where the renderer cannot blend so.
    std::vector<SDL_Texture*> layers_;
    SDL_BlendMode layerBlend_ = SDL_BLENDMODE_INVALID;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    int backKeyFrames_ = 0;
    bool keyHints_ = false;
    bool focusLost_ = false;
    bool vectorWarned_ = false;  // said once why vector art falls back
    Screen screen_{*this};
};

}  // namespace platform::sdl
