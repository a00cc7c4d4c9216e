// The camera shake service. The default shaker sits on the camera object and may be absent;
// a shake started while it is absent does nothing. Shakes run on a fixed pool of instances
// and sum into `offset()`, the camera displacement the desktop player draws.
//
// Trace: "shake" {preset} for each shake started, "shake_fade" {seconds} for FadeOutAll.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/devices/CameraShakePreset.h"

namespace platform {

class CameraShaker : public Component {
  public:
    static constexpr int kMaxShakes = 16;
    static constexpr float kDefaultFadeOut = 0.3f;

    // The default shaker: the most recently enabled one, or null.
    static CameraShaker* Instance();

    // Starts a shake from a preset; a negative preset duration lasts until faded out.
    void Shake(const CameraShakePreset& preset);
    void FadeOutAll(float fadeOutTime = kDefaultFadeOut);
    // Worked out when read, from what the last Update left: only a screen reads it.
    Vec3 offset() const;
    int activeShakes() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Instance_ {
        CameraShakePreset preset;
        float age = 0.0f;
        float fadeOutStart = -1.0f;  // age at which fading out began, <0 not yet
        float fadeOutTime = 0.0f;
        float fadeFrom = 1.0f;  // strength when fading out began
        float seed = 0.0f;
        bool active = false;
    };
    static float Strength(const Instance_& s);
    std::array<Instance_, kMaxShakes> shakes_{};
    // What each shake active after the last Update adds to the offset, in slot order: kept
    // apart from the shakes, which a Shake or FadeOutAll later in the frame may change.
    struct Term {
        float x = 0.0f;  // where along the noise
        float seed = 0.0f;
        float amount = 0.0f;
    };
    std::array<Term, kMaxShakes> terms_{};
    int termCount_ = 0;
    mutable Vec3 offset_;
    mutable bool offsetStale_ = false;
    float nextSeed_ = 0.0f;
};

// Starts a shake on the default shaker when there is one.
class CameraShake {
  public:
    static void Shake(const CameraShakePreset& preset) {
        if (CameraShaker* s = CameraShaker::Instance()) s->Shake(preset);
    }
};

}  // namespace platform
