// Draws the scene tree on a DrawBackend, in hierarchy order: UI objects (those with a screen
// rectangle) as images, labels, sliders, colour pickers and buttons, faded with their views
// and clipped by panels that clip; world objects as sprites, glowing lines and particles
// around the centre of the screen, displaced by the camera shake; then the toasts and the
// phone's torch as a lamp in the corner. What was drawn last frame is kept for hit testing,
// so that pointer input goes to what the user saw.
//
// The UI is laid out against the reference size of the first canvas (1280 x 720 unless the
// scene lays itself out for another shape) and scaled uniformly to the output, as a canvas
// scaler that matches the width on screens narrower than the reference and the height on
// wider ones: the reference screen, scaled, sits centred, backdrops cover the output in their
// own proportions and strips that span it stretch to its edges. The world scales and centres
// with it, framed as the main camera says.
//
// The walk, the fades, the clipping, the hit testing and the look are the same on every
// screen: images nine-sliced, rounded buttons and sliders, labels outlined, ranks as badges,
// blades and particles as soft light. A player adds its own moments over the scene through
// PaintOverlays.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/DrawList.h"
#include "platform/render/LayerCache.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIButton.h"

namespace platform {
class Engine;
class GameObject;
class GlowLine;
class ParticleSystem;
}  // namespace platform

namespace platform::render {

class SceneRenderer {
  public:
    struct Hit {
        Rect rect;             // what a pointer reaches: the part inside any clipping panel
        Ref<UIButton> button;  // the frame that ran since the draw may have destroyed it
        Ref<ColorPicker> picker;
        Rect field;              // the picker's whole field, also where clipped
        Ref<ScrollRect> scroll;  // the scroll view it lies in, if any
    };

    virtual ~SceneRenderer() = default;

    // Draws the scene on `screen`; on one with layers, what did not change since the last
    // frame is copied from them rather than drawn again (LayerCache), to the same picture.
    void Draw(Engine& engine, DrawBackend& screen, bool torchOn);
    // What the layers did in the last Draw.
    const LayerCache::Frame& layerFrame() const { return layers_.lastFrame(); }

    // The top-most button under a point in pixels, or null. A picture that catches the
    // pointer (a panel, the blocker) hides what lies under it; one inside a button counts as
    // the button.
    UIButton* ButtonAt(int px, int py) const;
    // The scroll view whose content is on top under a point, or null.
    ScrollRect* ScrollAt(int px, int py) const;
    // Output pixels per canvas unit, as last drawn.
    float PixelsPerCanvasUnit() const { return uiScale_; }
    // The colour picker on top under a point, with the point's place in its field (0..1).
    ColorPicker* PickerAt(int px, int py, float& u, float& v) const;
    // The place of a point in a picker's field as last drawn, clamped: a drag may leave it.
    bool PickerPlace(const ColorPicker& picker, int px, int py, float& u, float& v) const;
    const std::vector<Hit>& hits() const { return hits_; }
    // A normalised UI rectangle in output pixels, as last drawn.
    Rect Place(const ScreenRect& r) const;
    void SetHover(int px, int py) {
        hoverX_ = px;
        hoverY_ = py;
    }
    // The button a pointer holds down, drawn pressed while the pointer is over it.
    void SetPressed(UIButton* button) { pressed_ = button; }

    struct DrawnLabel {
        std::string object;
        std::string text;
        Rect frame;
        Rect extent;
        int pixels;  // the type size the text was drawn at
        bool cut;    // too long for its frame even at the floor, and cut at it
    };
    // The labels of the last Draw, toasts and signs among them.
    const std::vector<DrawnLabel>& labels() const { return labels_; }
    // The same, as a JSON array of {object, text, frame, extent, px, cut}.
    std::string LabelsJson() const;

  protected:
    // Over the scene, unclipped: the toasts, the torch's lamp and, paused, a sign saying so.
    virtual void PaintOverlays(bool torchOn, bool paused);
    void PaintLampAndToasts(bool torchOn);
    void PaintSign(const std::string& sign, int size);
    // Text drawn and kept among the labels.
    TextFit Caption(const std::string& object, const std::string& text, Rect box, int size,
                    Color c);
    // What the fire button says this frame, empty when there is none.
    const std::string& fireLabel() const { return fireLabel_; }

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
    // The reference screen as scaled onto the output, and its scale (pixels per reference
    // pixel).
    Rect content() const { return content_; }
    float uiScale() const { return uiScale_; }
    // The smallest type this screen draws: kMinTextPixels at the reference scale and above,
    // lowered with the scale down to kLeastTextPixels.
    int TextFloor() const;
    // Where a toast `w` by `h` pixels goes, centred across: above the bottom row of controls
    // and the banner's strip, or else in the first band down the screen that no button or
    // picker drawn this frame overlaps.
    Rect ToastPlace(int w, int h) const;

  private:
    const Hit* HitAt(int px, int py) const;
    void DrawObject(GameObject& o, Vec3 parentWorld, float parentScale);
    void DrawUi(GameObject& o, Rect r);
    void PaintUi(GameObject& o, Rect r, UIButton* button);
    void PaintWorld(GameObject& o, Vec3 world, float scale);
    void DrawButtonState(const UIButton& button, Rect r, Color tint);
    void DrawSlider(float fraction, Rect r);
    void DrawLabel(GameObject& o, Rect r, bool onButton);
    // Text drawn with the screen's floor and cut at `frame` (within any clip in force), the
    // extent reported as what shows.
    TextFit FitText(const std::string& text, Rect frame, int size, Color c);
    void ClipText(Rect frame);
    void UnclipText();
    void DrawBlade(const GlowLine& line, Vec3 world, float scale);
    void DrawParticles(const ParticleSystem& ps, Vec3 world, float scale);
    void DrawPicker(const ColorPicker& picker, Rect r);
    void DrawToasts(int size);
    Point ToScreen(Vec3 world) const;

    DrawBackend* out_ = nullptr;  // the screen, or the list in front of one with layers
    DrawList list_;
    LayerCache layers_;
    char overlays_ = 0;  // the overlays' name among the sources of draws
    std::vector<Hit> hits_;
    Sprite field_;        // the colour picker's hue by saturation field
    float alpha_ = 1.0f;  // the fade of the views around the object being drawn
    bool clipping_ = false;
    Rect clip_;
    int width_ = 0;
    int height_ = 0;
    Rect content_;
    Vec2 reference_{1280.0f, 720.0f};
    int referenceHeight_ = 720;
    float uiScale_ = 1.0f;
    Vec2 viewCentre_{0.525f, 0.55f};
    float viewHeight_ = 200.0f;
    Vec3 shake_;
    int hoverX_ = -1;
    int hoverY_ = -1;
    Ref<UIButton> pressed_;
    ScrollRect* scroll_ = nullptr;  // the scroll view around the object being drawn
    bool shootHeld_ = false;        // the app's fire button, as the frame drawn saw it
    std::string fireLabel_;
    std::vector<DrawnLabel> labels_;
};

}  // namespace platform::render
