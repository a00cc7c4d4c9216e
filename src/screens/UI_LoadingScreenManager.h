// The first scene's timed splash: fades in from black over a second, fills the bar in eight
// seconds, then shows the play button and, when remote configuration allows, offers the
// app-open ad. The play button shows an interstitial first when remote configuration allows,
// then loads the next scene. The bar measures no real loading.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectAnchors.h"

class UI_LoadingScreenManager : public platform::Component {
  public:
    platform::Ref<platform::GameObject> playBtn;
    platform::Ref<platform::GameObject> loadObject;
    platform::Ref<platform::Image> fadeScreen;
    platform::Ref<platform::RectAnchors> progressBar;
    std::string loadSceneName;
    float progress = 0.0f;  // held for the scene

    void ShowOpenAds();
    void LoadScene();

  protected:
    void Start() override;
};
