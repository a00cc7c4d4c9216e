// A scroll view. Positions are normalised: vertical 1 is the top, 0 the bottom; horizontal 0
// is the left, 1 the right. The layout pass places the content at the positions; a pointer
// dragged over the content moves it along the axes the view scrolls on.
//
// Trace: "scroll" {object, y} when the vertical position is set.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class GameObject;

class ScrollRect : public Component {
  public:
    GameObject* content = nullptr;
    bool horizontal = false;
    bool vertical = true;

    float verticalNormalizedPosition() const { return vertical_; }
    // A view that scrolls only across takes the top as its start: the left.
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const { return horizontal_; }

    // Moves the content by `delta` canvas units (x right, y down), as far as it goes.
    void Scroll(Vec2 delta);
    // The layout pass: the content where the positions say, from its top-left corner.
    void PlaceContent();

  private:
    float vertical_ = 1.0f;
    float horizontal_ = 0.0f;
};

}  // namespace platform
