// Turns accelerometer readings into shakes: a change of at least `shakeThreshold` between two
// frames is a jolt, and a second jolt in the very next frame, less than `timeWindow` after
// the first, raises the process-wide `deviceShakeEvent`.
//
// The event's subscriber list is immutable and replaced whole by compare-and-swap, so it may
// be changed from any thread; raising reads it once and allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/AtomicSharedPtr.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "weapons/ShakeCallback.h"

class ShakeDetector : public platform::Component {
  public:
    float shakeThreshold = 1.25f;  // g
    float timeWindow = 0.1f;       // seconds
    platform::Vec3 initialAcceleration;
    float shakeStartTime = 0.0f;  // game time of a pending first jolt; 0: none pending

    static void Subscribe(ShakeCallback callback);
    // Removes the most recently added callback equal to this one; none: no change.
    static void Unsubscribe(ShakeCallback callback);
    static std::size_t SubscriberCount();

  protected:
    void Start() override;
    void Update() override;

  private:
    using CallbackList = std::vector<ShakeCallback>;

    static void RaiseDeviceShake();

    // The first jolt's time in double, mirrored by `shakeStartTime`: two rounded 32-bit
    // readings one window apart may differ by a hair less than the window.
    double shakeStartExact_ = 0.0;

    static inline platform::AtomicSharedPtr<const CallbackList> deviceShakeEvent;
};
