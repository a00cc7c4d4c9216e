// Stacks the active children of its object top to bottom: child i (with everything below it,
// since UI rectangles are absolute) moves so that its top sits at `top + i * step`. The pick
// list's entries all come from one template and would otherwise lie on top of each other.
#pragma once

#include "platform/core/Component.h"

namespace app {

class StackLayout : public platform::Component {
  public:
    float top = 0.0f;   // normalised screen units
    float step = 0.1f;  // from one child's top to the next

  protected:
    void Update() override;
};

}  // namespace app
