// The holder of the promotional side bar. When it starts it remembers the bar's resting place
// and parks the bar off-screen; its show operations do nothing, so the bar stays parked.
// Parking resets the button pulse tween family, which the bar shares with the buttons.
#pragma once

#include "platform/core/Component.h"

class NNewGame : public platform::Component {
  public:
    float endPosX = 0.0f;
    float endPosY = 0.0f;

    // The one started last, or null.
    static NNewGame* Instance();
    static void SetInstance(NNewGame* bar);

    void HideSideBar();
    void ShowNetwork() { HideSideBar(); }
    void Show() {}
    void ForceShow() {}
    void ResetCountAds() {}
    bool ShowSideBar(bool /*isShow*/) { return false; }

  protected:
    void Start() override;
};
