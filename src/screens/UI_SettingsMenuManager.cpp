/*
 * Connects the settings buttons to the static switches of GameManager and keeps the status images
 * in step with them. Start draws the current state first and then subscribes the handlers. Each
 * toggle reads the old value, stores its opposite and lets the old value decide the image and the
 * toast. Colour events go to whichever GameManager exists when they arrive and are dropped when
 * there is none.
 */
#include "screens/UI_SettingsMenuManager.h"

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/devices/Vibration.h"
#include "platform/ui/Toast.h"
#include "weapons/GameManager.h"
#include "weapons/TorchFeedback.h"

namespace {

void ShowStatus(const platform::Ref<platform::Image>& image, bool shown) {
    if (platform::Image* i = image.Get()) i->gameObject().SetActive(shown);
}

// A missing button simply gets no subscription, so the remaining buttons still work.
void OnClick(const platform::Ref<platform::UIButton>& button, std::function<void()> handler) {
    if (platform::UIButton* b = button.Get()) b->PointerClick(true)->Subscribe(std::move(handler));
}

}  // namespace

void UI_SettingsMenuManager::Start() {
    // Negated because the image marks the off state: while isFlashEnabled is true the image is
    // hidden.
    ShowStatus(flashStatusImage, !GameManager::isFlashEnabled);
    ShowStatus(vibrationStatusImage, !GameManager::isVibrationEnabled);
    ShowStatus(screenFlashStatusImage, !GameManager::isScreenFlashEnabled);

    // The handlers may outlive this screen on buttons that outlive it.
    const platform::Ref<UI_SettingsMenuManager> self(this);
    OnClick(flashToggleButton, [self] {
        if (UI_SettingsMenuManager* m = self.Get()) m->ToggleFlash();
    });
    OnClick(vibrationToggleButton, [self] {
        if (UI_SettingsMenuManager* m = self.Get()) m->ToggleVibration();
    });
    OnClick(screenFlashToggleButton, [self] {
        if (UI_SettingsMenuManager* m = self.Get()) m->ToggleScreenFlash();
    });
    if (platform::ColorPicker* picker = colorPicker.Get()) {
        picker->SubscribeColorChanged([](platform::Color color) {
            if (GameManager* gm = GameManager::instance()) gm->ChangeWeaponEffectColor(color);
        });
    }
    OnClick(colorResetButton, [] {
        if (GameManager* gm = GameManager::instance()) gm->ResetWeaponEffectColor();
    });
}

void UI_SettingsMenuManager::ToggleFlash() {
    const bool wasOn = GameManager::isFlashEnabled;
    GameManager::isFlashEnabled = !wasOn;
    // The old value is also the image's new visibility: with wasOn true the switch is now false
    // and the image appears.
    ShowStatus(flashStatusImage, wasOn);
    if (wasOn) {
        // Clearing the flag does not itself touch the torch, so turning the feedback off also asks
        // for the torch to go dark.
        TorchFeedback::Set(false);
        platform::Toast::Show("Flashlight Feedback OFF!");
    } else {
        platform::Toast::Show("Flashlight Feedback ON!");
    }
}

void UI_SettingsMenuManager::ToggleVibration() {
    const bool wasOn = GameManager::isVibrationEnabled;
    GameManager::isVibrationEnabled = !wasOn;
    ShowStatus(vibrationStatusImage, wasOn);
    if (wasOn) {
        // Ends a vibration still running from before the switch went off; turning the switch on
        // starts nothing.
        platform::Vibration::Cancel();
        platform::Toast::Show("Vibration Disabled!");
    } else {
        platform::Toast::Show("Vibration Enabled!");
    }
}

void UI_SettingsMenuManager::ToggleScreenFlash() {
    const bool wasOn = GameManager::isScreenFlashEnabled;
    GameManager::isScreenFlashEnabled = !wasOn;
    ShowStatus(screenFlashStatusImage, wasOn);
    platform::Toast::Show(wasOn ? "Screen Flash OFF!" : "Screen Flash ON!");
}
