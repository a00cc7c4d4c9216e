// Draws the scene tree on a DrawBackend, in hierarchy order: UI objects (those with a screen
// rectangle) as images, labels, sliders and buttons; world objects as sprites, glowing lines
// and particles around the centre of the screen, displaced by the camera shake; then the
// phone's torch as a lamp in the corner. The buttons drawn last frame are kept for hit
// testing, so that pointer input goes to what the user saw.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawBackend.h"
#include "platform/ui/UIButton.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace platform::render {

class SceneRenderer {
  public:
    struct Hit {
        Rect rect;
        Ref<UIButton> button;  // the frame that ran since the draw may have destroyed it
    };

    void Draw(Engine& engine, DrawBackend& out, bool torchOn, const std::string& hint);

    // The top-most button under a point in pixels, or null.
    UIButton* ButtonAt(int px, int py) const;
    const std::vector<Hit>& hits() const { return hits_; }
    void SetHover(int px, int py) {
        hoverX_ = px;
        hoverY_ = py;
    }

  private:
    void DrawObject(GameObject& o, Vec3 parentWorld, float parentScale);
    void DrawUi(GameObject& o, Rect r);
    void DrawWorld(GameObject& o, Vec3 world, float scale);
    Point ToScreen(Vec3 world) const;

    DrawBackend* out_ = nullptr;
    std::vector<Hit> hits_;
    int width_ = 0;
    int height_ = 0;
    Vec3 shake_;
    int hoverX_ = -1;
    int hoverY_ = -1;
};

}  // namespace platform::render
