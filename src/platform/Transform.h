// Local placement of a GameObject relative to its parent.
#pragma once

#include "platform/Math.h"

namespace platform {

struct Transform {
    Vec3 localPosition;
    Vec3 localEulerAngles;  // degrees
    Vec3 localScale{1.0f, 1.0f, 1.0f};
};

}  // namespace platform
