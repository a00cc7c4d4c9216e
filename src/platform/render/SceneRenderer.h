// Draws the scene tree on a DrawBackend, in hierarchy order: UI objects (those with a screen
// rectangle) as images, labels, sliders, colour pickers and buttons, faded with their views
// and clipped by panels that clip; world objects as sprites, glowing lines and particles
// around the centre of the screen, displaced by the camera shake; then the toasts and the
// phone's torch as a lamp in the corner. What was drawn last frame is kept for hit testing,
// so that pointer input goes to what the user saw.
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

  private:
    const Hit* HitAt(int px, int py) const;
    void DrawObject(GameObject& o, Vec3 parentWorld, float parentScale);
    void DrawUi(GameObject& o, Rect r);
    void DrawWorld(GameObject& o, Vec3 world, float scale);
    void DrawImage(const Sprite& sprite, Rect r, Color c);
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
