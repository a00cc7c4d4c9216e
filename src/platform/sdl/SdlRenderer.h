// Draws the scene tree with SDL's 2D renderer, in hierarchy order: UI objects (those with a
// screen rectangle) as images (nine-sliced where the picture has a border), labels, sliders
// and buttons; world objects as sprites, glowing lines and particles around the centre of the
// free part of the screen, displaced by the camera shake. Everything it shows comes from the
// objects: which button is chosen is the tint the app gave it, a blade's colour and width are
// its line's. Shapes are triangles (SDL_RenderGeometry): rounded panels, soft glows added
// onto what is below, particles that grow and fade over their lifetime.
//
// The buttons drawn last frame are kept for hit testing, the labels for LabelsJson.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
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

class SdlRenderer {
  public:
    // `fontPath` covers Thai; Latin text uses a narrower face where one is installed.
    SdlRenderer(SDL_Renderer* renderer, std::string fontPath);
    ~SdlRenderer();

    // Draws a frame into the back buffer; the caller presents it.
    void Draw(Engine& engine, bool torchOn);

    // The top-most button under a point in pixels, or null. An image that catches the
    // pointer (a panel, the blocker) hides what lies under it; one inside a button counts as
    // the button.
    UIButton* ButtonAt(int px, int py) const;
    // The colour picker on top under a point, with the point's place in its field (0..1).
    ColorPicker* PickerAt(int px, int py, float& u, float& v) const;
    // The place of a point in a picker's field as last drawn, clamped: a drag may leave it.
    bool PickerPlace(const ColorPicker& picker, int px, int py, float& u, float& v) const;
    void SetHover(int px, int py) {
        hoverX_ = px;
        hoverY_ = py;
    }
    void SetPressed(UIButton* button) { pressed_ = button; }

    // The desktop's own moments, drawn over the scene: the back key was pressed (a short
    // sign), the window lost focus (the app is paused until it comes back).
    void NoteBackKey() { backKeyFrames_ = 45; }
    void SetFocusLost(bool lost) { focusLost_ = lost; }

    // The labels of the last Draw: each one's object, text, frame and the extent of its drawn
    // text in pixels, as a JSON array.
    std::string LabelsJson() const;

    // Type is never drawn smaller than this.
    static constexpr int kMinTextPixels = 16;

  private:
    struct Hit {
        SDL_Rect rect;
        Ref<UIButton> button;  // the frame that ran since the draw may have destroyed it
        Ref<ColorPicker> picker;
        SDL_Rect field{};  // the picker's whole field, also where clipped
    };
    const Hit* HitAt(int px, int py) const;
    void DrawPicker(const ColorPicker& picker, SDL_Rect r);
    void DrawToasts(int size);
    struct DrawnLabel {
        std::string object;
        std::string text;
        SDL_Rect frame;
        SDL_Rect extent;
        int pixels;  // the font size the text was drawn at
    };

    void DrawObject(GameObject& o, Vec3 parentWorld, float parentScale);
    void DrawUi(GameObject& o, SDL_Rect r);
    void DrawImage(const Sprite& sprite, SDL_Rect r, Color tint);
    void DrawButtonState(const UIButton& button, SDL_Rect r, Color tint);
    void DrawSlider(float fraction, SDL_Rect r);
    void DrawLabel(GameObject& o, SDL_Rect r, bool onButton);
    void DrawWorld(GameObject& o, Vec3 world, float scale);
    void DrawBlade(const GlowLine& line, Vec3 world, float scale);
    void DrawParticles(const ParticleSystem& ps, Vec3 world, float scale);
    void DrawOverlays(bool torchOn, bool paused);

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
    float PixelsPerUnit() const;

    SDL_Renderer* r_;
    std::string fontPath_;
    std::string latinFontPath_;
    std::string plainFontPath_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by size; Thai faces negative, plain +1000
    std::unordered_map<const Sprite*, SDL_Texture*> sprites_;
    std::unordered_map<std::string, SDL_Texture*> texts_;
    SDL_Texture* soft_ = nullptr;   // a round blob, white, alpha falling off to the rim
    SDL_Texture* field_ = nullptr;  // the colour picker's hue by saturation field
    float alpha_ = 1.0f;            // the fade of the views around the object being drawn
    bool clipping_ = false;
    SDL_Rect clip_{};
    std::vector<Hit> hits_;
    std::vector<DrawnLabel> labels_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    int width_ = 0;
    int height_ = 0;
    Vec3 shake_;
    std::string fireLabel_;  // what the fire button says this frame
    int hoverX_ = -1;
    int hoverY_ = -1;
    Ref<UIButton> pressed_;
    int backKeyFrames_ = 0;
    bool focusLost_ = false;
};

}  // namespace platform::sdl
