// The player draws UI by screen rectangle; the promo side bar is moved by its local position.
// This keeps the rectangle at the local x, read as canvas units in from the right edge, so a
// bar parked at a negative x is drawn off-screen; the bar keeps its size in canvas units, the
// same on a screen of any shape.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneChanges.h"
#include "platform/ui/Canvas.h"

namespace app {

class SideBarPlacement : public platform::Component {
  public:
    // Its size, and where its top stands, on the landscape screen of 1280 x 720 units.
    static constexpr float kWidth = 115.0f, kHeight = 216.0f, kTop = 0.3f;

  protected:
    // Off the right edge until the first frame lays it out: the bar parks itself when it
    // starts, and a frame drawn before that must not show it at its resting place.
    void Awake() override { gameObject().transform().rect.x = 1.0f; }
    void Update() override {
        // The canvas above is looked for again only after the scenes changed: a move to
        // another parent or a destroyed canvas moves the count before the pointer is read.
        if (seen_ != platform::SceneChanges::count()) {
            seen_ = platform::SceneChanges::count();
            canvas_ = nullptr;
            for (const platform::GameObject* o = gameObject().parent(); o && !canvas_;
                 o = o->parent())
                canvas_ = o->GetComponent<platform::Canvas>();
        }
        const platform::Vec2 units =
            canvas_ ? canvas_->referenceSize : platform::Vec2{1280.0f, 720.0f};
        platform::Transform& t = gameObject().transform();
        t.rect = {1.0f - t.localPosition.x / units.x, kTop, kWidth / units.x, kHeight / units.y};
    }

  private:
    const platform::Canvas* canvas_ = nullptr;
    std::uint64_t seen_ = ~std::uint64_t{0};
};

}  // namespace app
