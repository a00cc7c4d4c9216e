// The sound-effects switch: switches the director's sound effects, with them the effects bus,
// on and off.
#pragma once

#include "widgets/NOnOffSwitch.h"

class NOnOffSound : public NOnOffSwitch {
  protected:
    void SwitchOff() override;
    void SwitchOn() override;
};
