// A scroll view. Positions are normalised: vertical 1 is the top, 0 the bottom.
//
// Trace: "scroll" {object, y} when the vertical position is set.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class GameObject;

class ScrollRect : public Component {
  public:
    GameObject* content = nullptr;
    float verticalNormalizedPosition() const { return vertical_; }
    void SetVerticalNormalizedPosition(float v);

  private:
    float vertical_ = 1.0f;
};

}  // namespace platform
