#include "screens/UI_SaberDojoManager.h"

#include "platform/Engine.h"

void UI_SaberDojoManager::ChangeWeapon(const platform::Prefab* weaponPrefab) {
    platform::GameObject* container = weaponContainer.Get();
    if (!weaponPrefab || !container) return;
    for (std::size_t i = 0; i < container->childCount(); ++i) engine().Destroy(container->child(i));
    platform::GameObject& copy = engine().Instantiate(*weaponPrefab, container);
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
