#include "widgets/NOnOffMusic.h"

#include "audio/VcTrack.h"
#include "audio/VoCanary.h"
#include "platform/core/GameObject.h"
#include "platform/core/PrefsExtended.h"
#include "platform/core/SettingsStore.h"
#include "platform/devices/AudioBus.h"
#include "platform/ui/UIButton.h"

namespace {

int Stored(const std::string& key) {
    const platform::SettingsStore* s = platform::SettingsStore::Current();
    return s ? s->GetInt(key, 1) : 1;
}

// Whether any layer is heard or on its way up.
bool LayersUp() {
    for (const auto& t : Vo::VoCanary::Singleton().Tracks())
        if (t->Volume() > 0.0f || t->volumeTarget > 0.0f) return true;
    return false;
}

}  // namespace

void NOnOffMusic::Start() {
    isEnable = Stored(key) != 1;  // the opposite, so that Check lands on the stored state
    Check();
    if (auto* button = gameObject().GetComponent<platform::UIButton>()) {
        const platform::Ref<NOnOffMusic> self(this);
        button->PointerClick(true)->Subscribe([self] {
            if (NOnOffMusic* m = self.Get()) m->Check();
        });
    }
}

void NOnOffMusic::Check() {
    const bool was = isEnable;
    isEnable = !was;
    if (was) {
        if (platform::Image* i = image.Get()) i->sprite = off;
        layersWereUp_ = LayersUp();
        Vo::VoCanary::Mute();
        platform::AudioBuses::SetOn(platform::AudioBus::Music, false);
    } else {
        if (platform::Image* i = image.Get()) i->sprite = on;
        if (layersWereUp_)
            Vo::VoCanary::EnableMusic();
        else
            Vo::VoCanary::SetIsMusicEnabled(true);
        layersWereUp_ = false;
    }
    platform::PrefsExtended::SetBool(key, isEnable);
}
