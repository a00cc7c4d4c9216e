// Base of editor-only helpers that outline UI rectangles. There is no editor in a built app:
// the outline lines go to `editorLines` when a tool has set it, and nowhere otherwise.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"

namespace Vo {

class VoUIGizmo : public platform::Component {
  public:
    using LineSink = void (*)(platform::Vec3 from, platform::Vec3 to, platform::Color color);
    static inline LineSink editorLines = nullptr;

  protected:
    void OnPreDrawGizmo() {
        drawColor_ = frameColor;
        FindRatio();
    }
    void FindRatio();
    // The four edges of the rectangle centred on `center`, all at its depth.
    void DrawRect(platform::Vec3 center, float width, float height) const;

    platform::Ref<platform::Canvas> canvas;
    float ratio = 1.0f;

  private:
    platform::Color frameColor{0.0f, 1.0f, 0.2f, 1.0f};
    platform::Color drawColor_{0.0f, 1.0f, 0.2f, 1.0f};
};

}  // namespace Vo
