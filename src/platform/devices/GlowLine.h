// A glowing line: a start point, an end point, a width and a colour in the line's own space.
// The saber extends its blade by moving the start point; the desktop player draws it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class GlowLine : public Component {
  public:
    Vec3 startPosition;
    Vec3 endPosition;
    float width = 1.0f;
    Color color{1, 1, 1, 1};
};

}  // namespace platform
