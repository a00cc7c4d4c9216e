// A group of toggles of which at most one is on; the scene keeps it, the dojo does not read it.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
};

}  // namespace platform
