// Toggles the debug overlay when the virtual button "DebugOverlay" goes down (the desktop
// player's F3, `tap DebugOverlay` in a sim script).
#pragma once

#include "platform/core/Component.h"

namespace app {

class DebugOverlayKey : public platform::Component {
  public:
    static constexpr const char* kButton = "DebugOverlay";

  protected:
    void Update() override;
};

}  // namespace app
