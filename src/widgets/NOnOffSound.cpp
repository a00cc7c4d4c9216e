#include "widgets/NOnOffSound.h"

#include "audio/VoCanary.h"
#include "platform/core/GameObject.h"
#include "platform/core/PrefsExtended.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/UIButton.h"

namespace {

int Stored(const std::string& key) {
    const platform::SettingsStore* s = platform::SettingsStore::Current();
    return s ? s->GetInt(key, 1) : 1;
}

}  // namespace

void NOnOffSound::Start() {
    isEnable = Stored(key) != 1;  // the opposite, so that Check lands on the stored state
    Check();
    if (auto* button = gameObject().GetComponent<platform::UIButton>()) {
        const platform::Ref<NOnOffSound> self(this);
        button->PointerClick(true)->Subscribe([self] {
            if (NOnOffSound* s = self.Get()) s->Check();
        });
    }
}

void NOnOffSound::Check() {
    const bool was = isEnable;
    isEnable = !was;
    if (was) {
        if (platform::Image* i = image.Get()) i->sprite = off;
        Vo::VoCanary::DisableSoundEffects();
    } else {
        if (platform::Image* i = image.Get()) i->sprite = on;
        Vo::VoCanary::EnableSoundEffects();
    }
    platform::PrefsExtended::SetBool(key, isEnable);
}
