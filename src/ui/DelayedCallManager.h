// Runs callbacks a number of frames later, on routines of the manager's own object: they die
// with it, so a call pending when the object goes inactive never runs.
#pragma once

#include "platform/core/InplaceFunction.h"
#include "platform/core/Routine.h"
#include "ui/Singleton.h"

class DelayedCallManager : public Singleton<DelayedCallManager> {
  public:
    // At most zero frames runs the callback before returning. A null callback only waits.
    void DelayedFramesCall(int framesToWait, platform::InplaceFunction<void()> callback);

  private:
    static platform::Routine WaitFrames(int framesToWait,
                                        platform::InplaceFunction<void()> callback);
};
