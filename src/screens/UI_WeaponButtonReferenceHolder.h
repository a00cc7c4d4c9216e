// Sits on the pick-list entry template's root so the menu reaches the entry's parts directly.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIButton.h"

class UI_WeaponButtonReferenceHolder : public platform::Component {
  public:
    platform::Ref<platform::Image> weaponImage;
    platform::Ref<platform::Label> weaponNameText;
    platform::Ref<platform::Label> weaponRankText;
    platform::Ref<platform::UIButton> button;
};
