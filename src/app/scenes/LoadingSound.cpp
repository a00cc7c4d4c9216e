#include "app/scenes/LoadingSound.h"

#include "audio/VoCanary.h"
#include "platform/core/GameObject.h"
#include "platform/core/SettingsStore.h"
#include "platform/devices/AudioSource.h"

namespace app {

void LoadingSound::Start() {
    // The director reads the switch only later, in the main scene: read it as it does.
    const platform::SettingsStore* store = platform::SettingsStore::Current();
    if (store && store->GetInt(Vo::VoCanary::tMusic, 1) != 1) return;
    if (auto* source = gameObject().GetComponent<platform::AudioSource>()) source->Play();
}

}  // namespace app
