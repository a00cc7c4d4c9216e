/*
 * Looks up the debug canvas lazily on a button press, keeps the reference and toggles the overlay.
 */
#include "app/scenes/DebugOverlayKey.h"

#include "platform/core/GameObject.h"

namespace app {

void DebugOverlayKey::Update() {
    if (!platform::Input::GetButtonDown(button_)) return;
    if (!canvas_) canvas_ = gameObject().GetComponent<Vo::VoDebugCanvas>();
    if (Vo::VoDebugCanvas* canvas = canvas_.Get()) canvas->ToggleCanvas();
}

}  // namespace app
