// Plays named animation states. The headless runtime records which state plays and since
// when; the players draw it as the clip says: the object wobbles side to side while the state
// plays and, when the clip fades, fades out after `holdSeconds` over `fadeSeconds`.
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

    // The clip, as the scene gives it.
    float wobble = 0.0f;       // of the screen's width, side to side
    float holdSeconds = 0.0f;  // before the fade; 0: it never fades
    float fadeSeconds = 0.5f;
    // The clip at the state's time: how far it is swung (-1..1 of `wobble`) and how opaque.
    float Swing() const;
    float Opacity() const;

  protected:
    void OnDisable() override { state_.clear(); }
    void Update() override;

  private:
    std::string state_;
    float stateTime_ = 0.0f;
    int plays_ = 0;
};

}  // namespace platform
