// Local placement of a GameObject relative to its parent. World objects (weapons, effects)
// use position/rotation/scale; UI objects also carry a screen rectangle.
#pragma once

#include "platform/core/Math.h"

namespace platform {

// A rectangle in normalised screen units: (0,0) top-left, (1,1) bottom-right.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool empty() const { return w <= 0.0f || h <= 0.0f; }
    bool Contains(float px, float py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

struct Transform {
    Vec3 localPosition;
    Vec3 localEulerAngles;  // degrees
    Vec3 localScale{1.0f, 1.0f, 1.0f};
    ScreenRect rect;  // UI placement; empty for world objects
};

}  // namespace platform
