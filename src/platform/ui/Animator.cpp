/*
 * Keeps a clock for the current state and derives swing and opacity from it on demand. Playing a
 * state, even the current one, restarts that clock.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {

void Animator::Play(std::string_view state) {
    state_.assign(state);
    stateTime_ = 0.0f;
    ++plays_;
    TraceEvent("animator").Str("object", gameObject().name()).Str("state", state_);
}

float Animator::Swing() const {
    if (state_.empty()) return 0.0f;
    return std::sin(stateTime_ * 18.0f) * Opacity();
}

float Animator::Opacity() const {
    if (state_.empty() || holdSeconds <= 0.0f || stateTime_ <= holdSeconds) return 1.0f;
    // Avoids dividing by zero; the object vanishes as soon as the hold ends.
    if (fadeSeconds <= 0.0f) return 0.0f;
    // With a hold of 1 and a fade of 0.5, time 1.25 gives 0.5.
    return std::clamp(1.0f - (stateTime_ - holdSeconds) / fadeSeconds, 0.0f, 1.0f);
}

void Animator::Update() {
    stateTime_ += Time::deltaTime();
}

}  // namespace platform
