// Fills the weapon pick list for the chosen style; an entry's click places its weapon in the
// dojo that hosts the weapon's style.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/ui/ScrollRect.h"
#include "ui/Singleton.h"
#include "weapons/WeaponData.h"

class UI_WeaponSelectMenuManager : public Singleton<UI_WeaponSelectMenuManager> {
  public:
    platform::Ref<platform::GameObject> weaponButtonsContainer;
    const platform::Prefab* weaponButtonPrefab = nullptr;
    platform::Ref<platform::ScrollRect> scrollRect;

    // The old entries stay until the end of the frame; the list scrolls to the top one frame
    // later, once the layout has caught up.
    void SetupUI(const std::vector<const WeaponData*>& weaponsList);

  private:
    static void OnWeaponClicked(const WeaponData& record);
};
