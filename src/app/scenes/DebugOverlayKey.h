// Toggles the debug overlay when the virtual button "DebugOverlay" goes down (the desktop
// player's F3, `tap DebugOverlay` in a sim script).
#pragma once

#include "framework/VoDebugCanvas.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Ref.h"

namespace app {

class DebugOverlayKey : public platform::Component {
  public:
    static constexpr const char* kButton = "DebugOverlay";

  protected:
    void Update() override;

  private:
    // Resolved once: the name's id never changes, and the overlay is looked for on the first
    // press (again should it have gone).
    platform::ButtonId button_ = platform::Input::Resolve(kButton);
    platform::Ref<Vo::VoDebugCanvas> canvas_;
};

}  // namespace app
