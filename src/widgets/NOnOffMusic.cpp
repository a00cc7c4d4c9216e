/*
 * SwitchOff reads the layer levels before muting; SwitchOn hands them back if one is above zero,
 * otherwise just enables music, then clears them so they serve once.
 */
#include "widgets/NOnOffMusic.h"

#include "audio/VoCanary.h"
#include "platform/devices/AudioBus.h"

void NOnOffMusic::SwitchOff() {
    levelsBefore_ = Vo::VoCanary::CurrentLayerLevels();
    Vo::VoCanary::Mute();
    platform::AudioBuses::SetOn(platform::AudioBus::Music, false);
}

void NOnOffMusic::SwitchOn() {
    bool anyUp = false;
    for (const float level : levelsBefore_) anyUp = anyUp || level > 0.0f;
    if (anyUp)
        Vo::VoCanary::EnableMusic(levelsBefore_);
    else
        Vo::VoCanary::SetIsMusicEnabled(true);
    levelsBefore_ = {};
}
