// Draws the scene tree with SDL's 2D renderer, in hierarchy order: UI objects (those with a
// screen rectangle) as images, labels, sliders and buttons; world objects as sprites, glowing
// lines and particles around the centre of the screen, displaced by the camera shake. The
// buttons drawn last frame are kept for hit testing.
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
struct Sprite;
}  // namespace platform

namespace platform::sdl {

class SdlRenderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, std::string fontPath);
    ~SdlRenderer();

    // Draws a frame into the back buffer; the caller presents it.
    void Draw(Engine& engine, bool torchOn);

    // The desktop's own moments, drawn over the scene: the back key was pressed (a short
    // sign), the window lost focus (the app is paused until it comes back).
    void NoteBackKey() { backKeyFrames_ = 45; }
    void SetFocusLost(bool lost) { focusLost_ = lost; }

    // The labels of the last Draw: each one's object, text, frame and the extent of its drawn
    // text in pixels, as a JSON array.
    std::string LabelsJson() const;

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

    void DrawObject(GameObject& o, Vec3 parentWorld, float parentScale);
    void DrawUi(GameObject& o, SDL_Rect r);
    void DrawWorld(GameObject& o, Vec3 world, float scale);
    // Centred in `r`, shrunk only if it would not fit; returns the drawn extent.
    SDL_Rect DrawText(const std::string& text, SDL_Rect r, int size, Color color);
    void DrawOverlays(bool torchOn);
    void FillRect(SDL_Rect r, Color c);
    SDL_Texture* SpriteTexture(const Sprite& s);
    TTF_Font* Font(int size);
    SDL_Point ToScreen(Vec3 world) const;

    SDL_Renderer* r_;
    std::string fontPath_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::unordered_map<const Sprite*, SDL_Texture*> sprites_;
    std::unordered_map<std::string, SDL_Texture*> texts_;
    std::vector<Hit> hits_;
    float alpha_ = 1.0f;  // the fade of the views around the object being drawn
    bool clipping_ = false;
    SDL_Rect clip_{};
    SDL_Texture* field_ = nullptr;  // the colour picker's hue by saturation field
    int width_ = 0;
    int height_ = 0;
    Vec3 shake_;
    std::string fireLabel_;  // what the fire button says this frame
    int hoverX_ = -1;
    int hoverY_ = -1;
    int backKeyFrames_ = 0;
    bool focusLost_ = false;

    struct DrawnLabel {
        std::string object;
        std::string text;
        SDL_Rect frame;
        SDL_Rect extent;
        int pixels;  // the font size the text was drawn at
    };
    std::vector<DrawnLabel> labels_;
};

}  // namespace platform::sdl
