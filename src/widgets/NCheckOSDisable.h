// Switches its own scene object off at creation on the platforms chosen for it. The app runs
// as on Android, so only the Android switch acts.
#pragma once

#include "platform/core/Component.h"

class NCheckOSDisable : public platform::Component {
  public:
    bool isDisableIOS = false;
    bool isDisableAndriod = false;

  protected:
    void Awake() override;
};
