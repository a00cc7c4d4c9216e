#include "app/scenes/DebugOverlayKey.h"

#include "framework/VoDebugCanvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace app {

void DebugOverlayKey::Update() {
    if (!platform::Input::GetButtonDown(kButton)) return;
    if (auto* canvas = gameObject().GetComponent<Vo::VoDebugCanvas>()) canvas->ToggleCanvas();
}

}  // namespace app
