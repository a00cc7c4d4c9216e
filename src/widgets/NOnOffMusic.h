// The music switch. Switching off mutes the director's music and closes the music bus.
// Switching on brings back what switching off silenced: the music bus opens and the
// director's music switch goes on; when the director's layers were up at the moment of
// muting, EnableMusic fades them back in.
#pragma once

#include "widgets/NOnOffSwitch.h"

class NOnOffMusic : public NOnOffSwitch {
  protected:
    void SwitchOff() override;
    void SwitchOn() override;

  private:
    bool layersWereUp_ = false;
};
