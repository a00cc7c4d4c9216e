// A UI canvas. Layout in the headless runtime is immediate, so forcing an update only counts
// the request; the desktop player lays out on draw.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class Canvas : public Component {
  public:
    static void ForceUpdateCanvases() { ++forcedUpdates_; }
    static int forcedUpdates() { return forcedUpdates_; }
    int sortingOrder = 0;
    float scaleFactor = 1.0f;  // canvas units to screen pixels

  private:
    static inline int forcedUpdates_ = 0;
};

}  // namespace platform
