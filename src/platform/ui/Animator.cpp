#include "platform/ui/Animator.h"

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

void Animator::Update() {
    stateTime_ += Time::deltaTime();
}

}  // namespace platform
