// Turns accelerometer readings into shakes: a change of at least `shakeThreshold` between two
// frames is a jolt, and a second jolt in the very next frame, less than `timeWindow` after
// the first, raises the process-wide `deviceShakeEvent`.
//
// Subscribers may come and go from any thread (a lock guards the list). Each has a slot in
// subscription order; leaving empties the slot, found through a hash of the callbacks, and the
// list closes its gaps once they outnumber the subscribers, so neither costs a walk of the
// list. Raising calls a copy of the list made when it begins (a handler may unsubscribe
// itself or others), in a buffer kept between raises.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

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
    struct Hash {
        std::size_t operator()(const ShakeCallback& c) const { return c.Hash(); }
    };
    struct Subscribers {
        std::mutex lock;
        std::vector<ShakeCallback> slots;  // subscription order; empty ones have left
        std::unordered_multimap<ShakeCallback, std::uint32_t, Hash> slotOf;
        std::size_t live = 0;
        std::vector<ShakeCallback> raising;  // the copy a raise calls
        bool inRaise = false;
    };
    static Subscribers& subscribers();
    static void CloseGaps(Subscribers& s);
    static void RaiseDeviceShake();

    // The first jolt's time in double, mirrored by `shakeStartTime`: two rounded 32-bit
    // readings one window apart may differ by a hair less than the window.
    double shakeStartExact_ = 0.0;
};
