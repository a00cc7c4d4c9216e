/*
 * Keeps the name of an object's current state and the time spent in it; replaying the same state
 * restarts the clock.
 */
#include "platform/Animator.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace platform {

void Animator::Play(std::string_view state) {
    state_.assign(state);
    stateTime_ = 0.0f;
    ++plays_;
    TraceEvent("animator").Str("object", gameObject().name()).Str("state", state_);
}

void Animator::Update() {
    stateTime_ += Time::deltaTime();
}

}  // namespace platform
