/*
 * Keeps one saber model under weaponContainer and ties its active state to this screen's through
 * selectedSaber.
 */
#include "screens/UI_SaberDojoManager.h"

#include "platform/core/Engine.h"

void UI_SaberDojoManager::ChangeWeapon(const platform::Prefab* weaponPrefab) {
    platform::GameObject* container = weaponContainer.Get();
    if (!weaponPrefab || !container) return;
    // The checks above come first, so a refused change leaves the current saber in place.
    engine().DestroyChildren(*container);
    platform::GameObject& copy = engine().Instantiate(*weaponPrefab, container);
    // Replaced at once, so GetSelectedSaber already answers with the new saber while the old model
    // waits for its removal.
    selectedSaber = copy.GetComponent<SaberController>();
}

void UI_SaberDojoManager::UpdateBatterySlider(float value) {
    if (platform::Slider* slider = batterySlider.Get()) slider->SetValue(value);
}

void UI_SaberDojoManager::OnEnable() {
    if (SaberController* saber = selectedSaber.Get()) saber->gameObject().SetActive(true);
}

void UI_SaberDojoManager::OnDisable() {
    if (SaberController* saber = selectedSaber.Get()) saber->gameObject().SetActive(false);
}
