// Spreads a counted piece of work over System-space ticks: executePerLoad steps per tick, one
// tick every timePerLoad seconds (0: every frame), maxOrders steps in all; then it stops.
#pragma once

#include "framework/Delegate.h"
#include "platform/core/Object.h"

namespace Vo {

class VoLoader : public platform::Object {
  public:
    void Set(float timePerLoad, int executePerLoad, int maxOrders, VoidDelegate onExecute);
    void Set(float timePerLoad, int executePerLoad, int maxOrders, IntDelegate onExecute);
    // From step 0. A loader with nothing to do (maxOrders below 1) does not tick.
    void Start();
    // currentOrder / maxOrders; 1 when there is nothing to do.
    float Progress() const;

    int CurrentOrder() const { return currentOrder; }
    int MaxOrders() const { return maxOrders; }

  private:
    void Step();
    void End();

    IntDelegate onIntExecute;
    VoidDelegate onVoidExecute;
    float timePerLoad = 0.0f;
    float executePerLoad = 1.0f;
    int maxOrders = 0;
    int currentOrder = 0;
};

}  // namespace Vo
