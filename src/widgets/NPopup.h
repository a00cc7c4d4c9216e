// Opens and closes a popup through its animator ("Show", "Hide") and asks the ad manager for
// the banner whenever the popup opens.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Animator.h"

class NPopup : public platform::Component {
  public:
    platform::Ref<platform::GameObject> banker;  // no operation reads it
    platform::Ref<platform::Animator> animator;
    std::function<void()> popupOpen;  // may be absent

    virtual void Show();
    virtual void Hide();
};
