// The player draws UI by screen rectangle; the promo side bar is moved by its local position.
// This keeps the rectangle at the local x, read as reference pixels (1280 across) in from the
// right edge, so a bar parked at a negative x is drawn off-screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace app {

class SideBarPlacement : public platform::Component {
  public:
    static constexpr float kReferenceWidth = 1280.0f;

  protected:
    // Off the right edge until the first frame lays it out: the bar parks itself when it
    // starts, and a frame drawn before that must not show it at its resting place.
    void Awake() override { gameObject().transform().rect.x = 1.0f; }
    void Update() override {
        platform::Transform& t = gameObject().transform();
        t.rect.x = 1.0f - t.localPosition.x / kReferenceWidth;
    }
};

}  // namespace app
