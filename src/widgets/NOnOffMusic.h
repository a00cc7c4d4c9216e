// The music switch. Switching off mutes the director's music and closes the music bus.
// Switching on brings back what switching off silenced: the music bus opens and the
// director's music switch goes on, and each layer fades back to the level it had (or was
// heading for) at the moment of muting; silent ones stay silent.
#pragma once

#include "audio/VoCanary.h"
#include "widgets/NOnOffSwitch.h"

class NOnOffMusic : public NOnOffSwitch {
  protected:
    void SwitchOff() override;
    void SwitchOn() override;

  private:
    Vo::VoCanary::LayerLevels levelsBefore_{};
};
