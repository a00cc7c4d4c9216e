// The vibration plugin: initialise once, vibrate for N milliseconds, cancel at once. The
// backend is swappable (the desktop player routes it to a controller's rumble).
//
// Trace: "vibrate_init", "vibrate" {ms}, "vibrate_cancel".
#pragma once

#include <cstdint>

namespace platform {

class VibrationBackend {
  public:
    virtual ~VibrationBackend() = default;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    virtual void Cancel() = 0;
};

class Vibration {
  public:
    static void Init();
    static void Vibrate(std::int64_t milliseconds);
    static void Cancel();
    static bool initialized() { return initialized_; }

    // Null means no device: the calls are traced and go nowhere.
    static void SetBackend(VibrationBackend* backend) { backend_ = backend; }

  private:
    static inline VibrationBackend* backend_ = nullptr;
    static inline bool initialized_ = false;
};

}  // namespace platform
