// Draws the scene tree on a DrawBackend, in hierarchy order: UI objects (those with a screen
// rectangle) as images, labels, sliders, colour pickers and buttons, faded with their views
// and clipped by panels that clip; world objects as sprites, glowing lines and particles
// around the centre of the screen, displaced by the camera shake; then the toasts and the
// phone's torch as a lamp in the corner. What was drawn last frame is kept for hit testing,
// so that pointer input goes to what the user saw.
//
// The walk, the fades, the clipping and the hit testing are the same on every screen; how an
// element looks is a hook (PaintUi, PaintWorld, PaintOverlays) whose plain default any
// backend can show, and which a backend with richer shapes draws its own way.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawBackend.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIButton.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace platform::render {

class SceneRenderer {
  public:
    struct Hit {
        Rect rect;             // what a pointer reaches: the part inside any clipping panel
        Ref<UIButton> button;  // the frame that ran since the draw may have destroyed it
        Ref<ColorPicker> picker;
        Rect field;  // the picker's whole field, also where clipped
    };

    virtual ~SceneRenderer() = default;

    void Draw(Engine& engine, DrawBackend& out, bool torchOn);

    // The top-most button under a point in pixels, or null. A picture that catches the
    // pointer (a panel, the blocker) hides what lies under it; one inside a button counts as
    // the button.
    UIButton* ButtonAt(int px, int py) const;
    // The colour picker on top under a point, with the point's place in its field (0..1).
    ColorPicker* PickerAt(int px, int py, float& u, float& v) const;
    // The place of a point in a picker's field as last drawn, clamped: a drag may leave it.
    bool PickerPlace(const ColorPicker& picker, int px, int py, float& u, float& v) const;
    const std::vector<Hit>& hits() const { return hits_; }
    void SetHover(int px, int py) {
        hoverX_ = px;
        hoverY_ = py;
    }

  protected:
    // One UI object at `r`, its hits already taken; `button` is its own button, if any.
    virtual void PaintUi(GameObject& o, Rect r, UIButton* button);
    virtual void PaintWorld(GameObject& o, Vec3 world, float scale);
    // Over the scene, unclipped: the toasts and the torch's lamp.
    virtual void PaintOverlays(bool torchOn, bool paused);

    // A picture stretched over `r`, nine-sliced where it has a border.
    void DrawImage(const Sprite& sprite, Rect r, Color c);
    // The picker's hue by saturation field, made once.
    const Sprite& PickerField();
    DrawBackend& out() const { return *out_; }
    float alpha() const { return alpha_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool Hovered(Rect r) const { return r.Contains(hoverX_, hoverY_); }
    float PixelsPerUnit() const;
    // A world position in pixels, shaken with the camera.
    Vec2 ScreenPoint(Vec3 world) const;
    // Where a toast `w` by `h` pixels goes, centred across: above the bottom row of controls
    // and the banner's strip, or else in the first band down the screen that no button or
    // picker drawn this frame overlaps.
    Rect ToastPlace(int w, int h) const;

  private:
    const Hit* HitAt(int px, int py) const;
    void DrawObject(GameObject& o, Vec3 parentWorld, float parentScale);
    void DrawUi(GameObject& o, Rect r);
    void DrawPicker(const ColorPicker& picker, Rect r);
    void DrawToasts();
    Point ToScreen(Vec3 world) const;

    DrawBackend* out_ = nullptr;
    std::vector<Hit> hits_;
    Sprite field_;        // the colour picker's hue by saturation field
    float alpha_ = 1.0f;  // the fade of the views around the object being drawn
    bool clipping_ = false;
    Rect clip_;
    int width_ = 0;
    int height_ = 0;
    Vec3 shake_;
    int hoverX_ = -1;
    int hoverY_ = -1;
};

}  // namespace platform::render
