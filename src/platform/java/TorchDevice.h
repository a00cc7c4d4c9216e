// The phone's torch LED as the desktop build sees it: a lamp the trace and the player show.
// A backend, where there is one (a browser's camera torch), gets every change of state.
//
// Trace: "torch" {on} on every change of state (repeated calls that change nothing are not
// traced: the saber asks every frame).
#pragma once

namespace platform {

class TorchBackend {
  public:
    virtual ~TorchBackend() = default;
    virtual void SetOn(bool on) = 0;
};

class TorchDevice {
  public:
    void SetOn(bool on);
    bool isOn() const { return on_; }
    int switchCount() const { return switches_; }

    // Null means no real torch: changes are traced and shown, nothing more.
    static void SetBackend(TorchBackend* backend) { backend_ = backend; }

  private:
    static inline TorchBackend* backend_ = nullptr;
    bool on_ = false;
    int switches_ = 0;
};

}  // namespace platform
