// The weapons' way to the torch. A failing torch is logged and goes no further: uncaught, a
// Java failure would end a shot with its gate shut for good, or escape the frame loop on every
// frame a saber is held. A run of failures is logged once, until a call succeeds again.
#pragma once

class TorchFeedback {
  public:
    static void Set(bool on);

  private:
    static inline bool failing_ = false;
};
