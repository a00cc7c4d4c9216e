// A scene laid out for the screen it is drawn on, on its canvas. The main scene is built for a
// landscape window (1280 x 720 canvas units) and stays so in `sim` and on desktop-sized screens.
// Taller than wide, it takes a phone's portrait layout: the style and weapon lists as rows at the
// top, the weapon large in the middle, the fire button and the dojo's choices at the bottom
// under the thumb. On a landscape screen too short for that window's controls to take a
// finger (a phone on its side) it takes a compact one. Both are laid out in canvas units of
// the screen's own proportions, a unit about a point, with every control at least
// `kFinger` units each way; the popups and the loading screen keep their own arrangement,
// scaled to fit.
//
// The world is framed per dojo and per layout through the main camera, so that no part of a
// weapon is drawn over a control.
#pragma once

#include <array>
#include <vector>

#include "app/scenes/StyleChoice.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/LayoutGroup.h"
#include "ui/AdjustGridLayoutCellSize.h"

namespace platform {
class Canvas;
class GameObject;
class RectAnchors;
class RectTransform;
}  // namespace platform

namespace app {

class ScreenLayout : public platform::Component {
  public:
    enum class Shape { Landscape, Portrait, Compact };
    // The smallest control in the phone layouts, in canvas units.
    static constexpr float kFinger = 48.0f;
    // A landscape screen shorter than this many points is a phone on its side.
    static constexpr float kCompactHeight = 560.0f;

    static Shape ShapeFor(int width, int height, float pixelsPerPoint);
    // The canvas's size in units for a screen of that shape: the portrait and compact
    // layouts are drawn against a reference of 400 x 700 and 800 x 400 units, grown along
    // one axis to the screen's proportions.
    static platform::Vec2 UnitsFor(Shape shape, int width, int height);

    Shape shape() const { return shape_; }
    // Lays the scene out for that shape on a canvas of that many units.
    void Arrange(Shape shape, platform::Vec2 units);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Saved {
        platform::Ref<platform::GameObject> object;
        platform::ScreenRect rect;
    };
    struct SavedRect {
        platform::Ref<platform::RectTransform> rt;
        platform::Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    };
    void OnScreen();
    void Restore();
    // Places an object by its rectangle in canvas units, keeping what it had as built.
    void Put(platform::GameObject* o, float x, float y, float w, float h);
    void Put(const char* name, float x, float y, float w, float h);
    void Keep(platform::RectTransform* rt);
    // The object and what lies in it, as built, moved and scaled by one factor so that the
    // built rectangle `from` (normalised, of the landscape screen) fits the box, centred.
    void Refit(platform::GameObject* o, platform::ScreenRect from, float x, float y, float w,
               float h);
    // Places an anchored object in its parent as the parent now stands.
    void Reanchor(platform::RectAnchors* anchors);
    void ArrangeLoading();
    platform::ScreenRect Built(platform::GameObject& o);
    platform::GameObject* Find(const char* name) const;
    void ArrangePortrait(StyleChoice* choice);
    void ArrangeCompact(StyleChoice* choice);
    void ArrangeFireModes(platform::GameObject* panel, float x, float y, float w, bool row);
    // The pick list as a row that scrolls across, or as the built column; `view` is the
    // scroll view's length along the way it scrolls, in canvas units.
    void ArrangeWeaponList(bool row, bool phone, float view);
    void ArrangePopups();
    void ArrangeSettingsSideBySide(float top, float bottom);
    void FrameWorld();
    void ArrangeEntries();

    Shape shape_ = Shape::Landscape;
    platform::Vec2 units_{1280.0f, 720.0f};
    std::vector<Saved> saved_;
    std::vector<SavedRect> savedRects_;
    struct SavedAnchors {
        platform::Ref<platform::RectAnchors> anchors;
        platform::ScreenRect parent;
    };
    std::vector<SavedAnchors> savedAnchors_;
    // What the scene was built with, for the landscape screen.
    struct Styles {
        bool captured = false;
        StyleChoice::Spread spread;
        platform::ScreenRect dockedPanel;
        std::array<platform::ScreenRect, 3> docked;
    } styles_;
    struct List {
        bool captured = false;
        platform::GridLayoutGroup::Constraint constraint{};
        int count = 1;
        platform::RectOffset padding;
        platform::Vec2 spacing;
        platform::ContentSizeFitter::FitMode horizontalFit{}, verticalFit{};
        AdjustGridLayoutCellSize::Axis expand{};
        float ratio = 1.0f;
    } list_;
    // The boxes the weapons are framed in, in canvas units.
    platform::ScreenRect gunZone_, saberZone_;
    platform::Ref<platform::GameObject> guns_, sabers_, content_;
    std::size_t entries_ = 0;
    int token_ = 0;
};

}  // namespace app
