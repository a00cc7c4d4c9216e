// A weak reference to a tween in TweenEngine::Current(). It is a slot index plus the generation
// the slot had when the tween was made; finishing or killing bumps it, so an old handle goes
// inert instead of steering whatever reuses the slot. Generations come from one process-wide
// counter, so a handle from an engine that is gone cannot match a tween in its successor.
#pragma once

#include <cstdint>

#include "platform/core/Ease.h"
#include "platform/core/InplaceFunction.h"

namespace platform {

// Resettable holds the short-lived UI motion (button pulses, the side bar) that gets reset as
// one group without touching gameplay tweens.
enum class TweenFamily : unsigned char { Main, Resettable };

class TweenHandle {
  public:
    TweenHandle() = default;

    // Waiting out its delay or running; false once complete or killed.
    bool IsActive() const;
    // Active and past its delay.
    bool IsPlaying() const;
    // Leaves the value where the last step put it; no completion callback.
    void Kill();
    // Jumps to the end value, fires the step and the completion callback, then ends.
    void Complete();

    // All setters are no-ops on an inert handle.
    TweenHandle& SetEase(Ease ease);
    // Sets the remaining delay; meant for right after creation.
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetRealTime(bool unscaled = true);
    TweenHandle& SetTarget(const void* target);
    TweenHandle& SetFamily(TweenFamily family);
    // Total number of plays; negative repeats forever. Yoyo runs every other play backwards.
    // Ignored on delayed calls.
    TweenHandle& SetLoops(int loops, bool yoyo = false);
    // Runs after the final step, once the tween is already inactive.
    TweenHandle& OnComplete(InplaceFunction<void()> cb);

    float Duration() const;
    // Time into the current play, 0..Duration().
    float Elapsed() const;

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(TweenHandle, TweenHandle) = default;

  private:
    friend class TweenEngine;
    TweenHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), gen_(generation) {}
    // Applies `edit` to the live slot, if any; defined where the slot type is visible.
    template <typename F>
    TweenHandle& Modify(F&& edit);

    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;  // 0 never names a live tween
};

}  // namespace platform
