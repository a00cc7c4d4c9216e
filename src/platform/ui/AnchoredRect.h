// A UI rectangle placed like a canvas element: a size and an offset in canvas units (a
// 1280 × 720 reference canvas, y up) from an anchor point given in screen fractions ((0, 0)
// top-left), centred on that point. Every change writes the object's screen rectangle.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class AnchoredRect : public Component {
  public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    void SetAnchoredPosition(Vec2 p) {
        anchoredPosition = p;
        Apply();
    }
    void SetSizeDelta(Vec2 s) {
        sizeDelta = s;
        Apply();
    }
    void Apply();

  protected:
    void Awake() override { Apply(); }
};

}  // namespace platform
