#include "widgets/NOnOffMusic.h"

#include "audio/VcTrack.h"
#include "audio/VoCanary.h"
#include "platform/devices/AudioBus.h"

namespace {

// Whether any layer is heard or on its way up.
bool LayersUp() {
    for (const auto& t : Vo::VoCanary::Singleton().Tracks())
        if (t->Volume() > 0.0f || t->volumeTarget > 0.0f) return true;
    return false;
}

}  // namespace

void NOnOffMusic::SwitchOff() {
    layersWereUp_ = LayersUp();
    Vo::VoCanary::Mute();
    platform::AudioBuses::SetOn(platform::AudioBus::Music, false);
}

void NOnOffMusic::SwitchOn() {
    if (layersWereUp_)
        Vo::VoCanary::EnableMusic();
    else
        Vo::VoCanary::SetIsMusicEnabled(true);
    layersWereUp_ = false;
}
