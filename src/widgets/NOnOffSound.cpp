/*
 * Forwards both halves of the switch to VoCanary and keeps no state here.
 */
#include "widgets/NOnOffSound.h"

#include "audio/VoCanary.h"

void NOnOffSound::SwitchOff() {
    Vo::VoCanary::DisableSoundEffects();
}

void NOnOffSound::SwitchOn() {
    Vo::VoCanary::EnableSoundEffects();
}
