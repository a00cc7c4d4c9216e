// Sits on the pick-list entry template's root so the menu reaches the entry's parts directly.
#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Ref.h"
#include "platform/UIButton.h"

class UI_WeaponButtonReferenceHolder : public platform::Component {
  public:
    platform::Ref<platform::Image> weaponImage;
    platform::Ref<platform::Label> weaponNameText;
    platform::Ref<platform::Label> weaponRankText;
    platform::Ref<platform::UIButton> button;
};
