// Turns UI objects on and off, through their view when they have one so that they fade.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "ui/Singleton.h"

class UI_ActivatorManager : public Singleton<UI_ActivatorManager> {
  public:
    // A target with a UIView is shown or hidden by it (animated unless instant); any other
    // target just has its active flag set. A null target is ignored.
    void SetActive(platform::GameObject* target, bool isActive, bool instantAction);

    // Shows the target once `host` has stayed active in the hierarchy for `delay` seconds of
    // game time, waiting without limit for the host to become active. The host going inactive
    // restarts the wait from zero; the target turning active meanwhile is shown at once. A new
    // request replaces the pending one. Returns at once.
    void SetActive(platform::GameObject* target, platform::GameObject* host, float delay);

  private:
    platform::Routine ActivateAfterHost(platform::Ref<platform::GameObject> target,
                                        platform::Ref<platform::GameObject> host, float delay);
};
