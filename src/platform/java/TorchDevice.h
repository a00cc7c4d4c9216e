// The phone's torch LED as the desktop build sees it: a lamp the trace and the player show.
//
// Trace: "torch" {on} on every change of state (repeated calls that change nothing are not
// traced: the saber asks every frame).
#pragma once

namespace platform {

class TorchDevice {
  public:
    void SetOn(bool on);
    bool isOn() const { return on_; }
    int switchCount() const { return switches_; }

  private:
    bool on_ = false;
    int switches_ = 0;
};

}  // namespace platform
