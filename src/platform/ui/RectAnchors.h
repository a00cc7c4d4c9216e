// A UI rectangle placed by anchors inside a parent rectangle: (0,0) is the parent's top-left,
// (1,1) its bottom-right. Setting an anchor moves the object's screen rectangle at once, so a
// tween on an anchor shows in the player.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace platform {

class RectAnchors : public Component {
  public:
    ScreenRect parent{0, 0, 1, 1};

    Vec2 anchorMin() const { return min_; }
    Vec2 anchorMax() const { return max_; }
    void SetAnchors(Vec2 min, Vec2 max) {
        min_ = min;
        max_ = max;
        Apply();
    }
    void SetAnchorMax(Vec2 max) { SetAnchors(min_, max); }

  private:
    void Apply() {
        gameObject().transform().rect = {parent.x + parent.w * min_.x, parent.y + parent.h * min_.y,
                                         parent.w * (max_.x - min_.x),
                                         parent.h * (max_.y - min_.y)};
    }
    Vec2 min_{0, 0};
    Vec2 max_{1, 1};
};

}  // namespace platform
