// Plays named animation states. The headless runtime only records which state plays and
// since when; the desktop player draws the state it knows.
//
// Trace: "animator" {object, state}.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace platform {

class Animator : public Component {
  public:
    void Play(std::string_view state);
    const std::string& currentState() const { return state_; }
    float stateTime() const { return stateTime_; }
    int playCount() const { return plays_; }

  protected:
    void OnDisable() override { state_.clear(); }
    void Update() override;

  private:
    std::string state_;
    float stateTime_ = 0.0f;
    int plays_ = 0;
};

}  // namespace platform
