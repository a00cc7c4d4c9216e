// A UI rectangle placed in its parent's rectangle by anchors, an anchored position, a size
// delta and a pivot, in canvas units (the canvas's reference size, 1280 x 720 by default).
// Y grows downwards and (0, 0) is the parent's top-left corner, so an anchor of (0, 0) is
// the top-left and (1, 1) the bottom-right. A parent without a RectTransform lends its screen
// rectangle, else the whole canvas.
//
// The layout pass (Layout::Rebuild) writes the result into the object's Transform::rect, the
// normalised screen rectangle that drawing and hit tests read, and reports size changes to the
// dimensions-changed listeners. Between passes the rectangle is computed on request.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class RectTransform : public Component {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    struct Rect {
        float x = 0.0f;  // top-left corner
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};  // of the pivot, from the anchors' reference point
    Vec2 sizeDelta{100.0f, 100.0f};     // size beyond what the anchors span
    Vec2 pivot{0.5f, 0.5f};
    // Children are drawn and hit only inside this rectangle (a mask).
    bool clipChildren = false;

    Vec2 size() const;
    float Length(Axis axis) const { return axis == Axis::Horizontal ? size().x : size().y; }
    // Keeps the anchors: only the size delta moves.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Placed at the parent's top-left corner with this size (what layout groups do).
    void PlaceAt(float x, float y, float width, float height);

    Rect parentRect() const;  // in canvas units
    Rect worldRect() const;   // in canvas units
    Vec2 canvasSize() const;

    int SubscribeDimensionsChanged(std::function<void()> handler);
    void UnsubscribeDimensionsChanged(int token);

    // The layout pass: tells the listeners when the size differs from the last pass.
    void NotifyIfResized();

  private:
    Vec2 lastSize_{-1.0f, -1.0f};
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextToken_ = 1;
};

}  // namespace platform
