// The phone's devices as a browser offers them: navigator.vibrate as the vibrator, the rear
// camera's torch constraint as the torch (the camera is asked for on the first torch call;
// a phone without one is reported in the log once), and the motion sensor, which some
// browsers open only after a permission asked during a tap.
#pragma once

#include "platform/devices/Vibration.h"
#include "platform/java/TorchDevice.h"

namespace platform::web {

class WebVibration final : public VibrationBackend {
  public:
    void Vibrate(std::int64_t milliseconds) override;
    void Cancel() override;
};

class WebTorch final : public TorchBackend {
  public:
    void SetOn(bool on) override;
};

// Must be called from inside a gesture the browser counts as one (a mouse press, the end of a
// touch, a key) to be allowed; once answered it does nothing.
void RequestMotionPermission();

}  // namespace platform::web
