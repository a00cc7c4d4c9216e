// A button's squash-and-grow pulse on every click, a lock that makes it non-interactive, and
// a lock query for callers. The pulse belongs to the resettable tween family that the promo
// side bar resets.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIButton.h"

class NButton : public platform::Component {
  public:
    bool isLock = false;
    bool isTween = true;
    std::string name;  // no operation reads it
    platform::Ref<platform::UIButton> btn;

    virtual void TweenScale();
    virtual void OnClick();
    void Lock();
    void Unlock();
    // Calls `callBack` when locked and one is given; returns isLock.
    bool CheckLock(const std::function<void()>& callBack = {});

  protected:
    void Start() override;
};
