// The desktop's look of the shared scene walk, with SDL's 2D renderer: images nine-sliced
// where the picture has a border, labels outlined and wrapped, rounded buttons and sliders;
// world objects as sprites, glowing lines and particles. Everything it shows comes from the
// objects: which button is chosen is the tint the app gave it, a blade's colour and width are
// its line's. Shapes are triangles (SDL_RenderGeometry): rounded panels, soft glows added
// onto what is below, particles that grow and fade over their lifetime.
//
// The walk, fades, clipping and hit testing are SceneRenderer's; the labels drawn are kept
// here for LabelsJson.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/UIButton.h"

namespace platform {
class Engine;
class GameObject;
class GlowLine;
class ParticleSystem;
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

    void SetPressed(UIButton* button) { pressed_ = button; }

    // The desktop's own moments, drawn over the scene: the back key was pressed (a short
    // sign), the window lost focus (the app is paused until it comes back).
    void NoteBackKey() { backKeyFrames_ = 45; }
    void SetFocusLost(bool lost) { focusLost_ = lost; }
    // The developer's band of key hints (and the "Back" tag the back key shows); off for
    // players.
    void SetKeyHints(bool on) { keyHints_ = on; }

    // The labels of the last Draw: each one's object, text, frame and the extent of its drawn
    // text in pixels, as a JSON array.
    std::string LabelsJson() const;

    // Type is never drawn smaller than this.
    static constexpr int kMinTextPixels = 16;

  private:
    // The plain shapes of the shared walk, on this renderer.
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
        void DrawText(const std::string& text, render::Rect box, int size, Color c) override;
        void DrawLine(render::Point a, render::Point b, float width, Color c) override;
        void SetClip(const render::Rect* r) override;

      private:
        SdlRenderer& o_;
    };

    void PaintUi(GameObject& o, render::Rect r, UIButton* button) override;
    void PaintWorld(GameObject& o, Vec3 world, float scale) override;
    void PaintOverlays(bool torchOn, bool paused) override;
    void PaintKeyHints(int size);
    void DrawPicker(const ColorPicker& picker, SDL_Rect r);
    void DrawToasts(int size);
    struct DrawnLabel {
        std::string object;
        std::string text;
        SDL_Rect frame;
        SDL_Rect extent;
        int pixels;  // the font size the text was drawn at
    };

    void DrawButtonState(const UIButton& button, SDL_Rect r, Color tint);
    void DrawSlider(float fraction, SDL_Rect r);
    void DrawLabel(GameObject& o, SDL_Rect r, bool onButton);
    void DrawBlade(const GlowLine& line, Vec3 world, float scale);
    void DrawParticles(const ParticleSystem& ps, Vec3 world, float scale);

    // Text: centred in `r` with a dark outline, at `size` or smaller down to the minimum, on
    // two lines when one will not fit; returns the drawn extent and the size used.
    SDL_Rect DrawText(const std::string& text, SDL_Rect r, int size, Color color,
                      int* used = nullptr);
    // `plain`: the regular face, narrower than the bold one that is tried first.
    SDL_Texture* TextTexture(const std::string& text, int size, bool plain, int& w, int& h);

    // Shapes.
    void FillRect(SDL_Rect r, Color c);
    void FillRoundRect(SDL_FRect r, float radius, Color c);
    void SoftDisc(float cx, float cy, float radius, Color c);         // additive
    void SoftQuad(SDL_FPoint a, SDL_FPoint b, float width, Color c);  // additive streak
    void Triangles(const SDL_Vertex* v, int count, const int* indices, int indexCount,
                   SDL_Texture* texture);

    SDL_Texture* SpriteTexture(const Sprite& s);
    TTF_Font* Font(int size, bool thai, bool plain = false);
    SDL_FPoint ToScreen(Vec3 world) const;

    SDL_Renderer* r_;
    std::string fontPath_;
    std::string latinFontPath_;
    std::string plainFontPath_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by size; Thai faces negative, plain +1000
    std::unordered_map<const Sprite*, SDL_Texture*> sprites_;
    std::unordered_map<std::string, SDL_Texture*> texts_;
    SDL_Texture* soft_ = nullptr;   // a round blob, white, alpha falling off to the rim
    SDL_Texture* field_ = nullptr;  // the colour picker's hue by saturation field
    std::vector<DrawnLabel> labels_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::string fireLabel_;  // what the fire button says this frame
    Ref<UIButton> pressed_;
    bool shootHeld_ = false;  // the app's "Shoot" button, as the frame drawn saw it
    int backKeyFrames_ = 0;
    bool keyHints_ = false;
    bool focusLost_ = false;
    Screen screen_{*this};
};

}  // namespace platform::sdl
