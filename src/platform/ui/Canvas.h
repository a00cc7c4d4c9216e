// A UI canvas: the root of a tree of UI rectangles, sized in reference units.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Canvas : public Component {
  public:
    // Brings the layout of every canvas in the current engine up to date at once.
    static void ForceUpdateCanvases();
    static int forcedUpdates() { return forcedUpdates_; }

    int sortingOrder = 0;
    Vec2 referenceSize{1280.0f, 720.0f};
    float scaleFactor = 1.0f;  // canvas units to screen pixels

  private:
    static inline int forcedUpdates_ = 0;
};

}  // namespace platform
