// The screen on which sabers are used: hosts the current saber model and its battery bar.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"
#include "ui/Singleton.h"
#include "weapons/SaberController.h"

class UI_SaberDojoManager : public Singleton<UI_SaberDojoManager> {
  public:
    platform::Ref<platform::GameObject> weaponContainer;
    platform::Ref<platform::Slider> batterySlider;
    platform::Ref<SaberController> selectedSaber;

    SaberController* GetSelectedSaber() const { return selectedSaber.Get(); }
    // The old model goes at the end of the frame; a null template changes nothing.
    void ChangeWeapon(const platform::Prefab* weaponPrefab);
    void UpdateBatterySlider(float value);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
