/*
 * Start and the click share one path, Check, which flips the state, sets the sprite, calls the
 * derived class's hook and stores the result. Start therefore applies the stored setting and also
 * writes it back.
 */
#include "widgets/NOnOffSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/core/PrefsExtended.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/UIButton.h"

void NOnOffSwitch::Start() {
    const platform::SettingsStore* s = platform::SettingsStore::Current();
    const int stored = s ? s->GetInt(key, 1) : 1;
    isEnable = stored != 1;  // the opposite, so that Check lands on the stored state
    Check();
    if (auto* button = gameObject().GetComponent<platform::UIButton>()) {
        const platform::Ref<NOnOffSwitch> self(this);
        button->PointerClick(true)->Subscribe([self] {
            if (NOnOffSwitch* s = self.Get()) s->Check();
        });
    }
}

void NOnOffSwitch::Check() {
    const bool was = isEnable;
    // Flipped before the hooks run, so SwitchOff and SwitchOn already see the new state.
    isEnable = !was;
    if (platform::Image* i = image.Get()) i->sprite = was ? off : on;
    if (was)
        SwitchOff();
    else
        SwitchOn();
    platform::PrefsExtended::SetBool(key, isEnable);
}
