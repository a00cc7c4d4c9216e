// A catalogue record, authored once and shared read-only by the lists that reference it.
#pragma once

#include <string>

#include "platform/core/Prefab.h"
#include "platform/ui/Sprite.h"
#include "weapons/WeaponStyle.h"

struct WeaponData {
    std::string weaponName;
    const platform::Sprite* weaponImage = nullptr;
    WeaponStyle weaponType = WeaponStyle::Rifle;
    const platform::Prefab* weaponPrefab = nullptr;  // null: no model, left out of the pick list
};
