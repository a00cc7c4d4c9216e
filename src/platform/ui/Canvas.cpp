#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {

void Canvas::ForceUpdateCanvases() {
    ++forcedUpdates_;
    Engine* engine = Engine::Current();
    if (!engine) return;
    for (Canvas* canvas : engine->FindObjectsOfType<Canvas>())
        Layout::Rebuild(canvas->gameObject());
}

}  // namespace platform
