// Changes scenes behind a cover, entirely on System-space frame timers: fade toward covered
// (fadeProgress 0 → 1, 0.15 of the remaining distance per frame, 30 frames), clear the pools
// and the Game and UI timers, load the next scene, wait for its staged loaders, fade toward
// visible, hide. The base only tracks the fade and shows or hides its own object; Render()
// draws the cover in a derived component, and every stage is a virtual step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/VoLoader.h"
#include "platform/core/Component.h"

namespace Vo {

class VoTransitioner : public platform::Component {
  public:
    enum class FadeType { In = 0, Out = 1, Transition = 2 };
    static constexpr float convergeFactor = 0.15f;

    virtual void FadeToScene(int sceneId);
    virtual void FadeToScene(const std::string& sceneName);
    virtual void SetToIn();
    virtual void SetToOut();
    virtual void FadeIn();
    virtual void FadeOut();
    // Starts waiting for the loaders, then fades toward visible.
    virtual void OnSceneSwitched();

    void AddLoader(std::shared_ptr<VoLoader> loader);

    FadeType fadeState = FadeType::In;
    float FadeProgress() const { return fadeProgress; }
    std::size_t LoaderCount() const { return loaderList ? loaderList->size() : 0; }

  protected:
    void Awake() override;
    void OnDestroy() override;

    virtual void OnFadedIn();
    virtual void OnFadedOut();
    virtual void ExecuteSceneSwitch();
    virtual void OnLoadUpdate() {}
    virtual void LoaderIn();
    virtual void OnLoaderIn();
    virtual void LoaderOut();
    virtual void OnLoaderOut();
    virtual void Render() {}

    // The mean of the loaders' progress; 1 without loaders.
    float LoadProgress() const;

    float fadeProgress = 0.0f;
    int targetSceneId = -1;
    std::string targetSceneName;

  private:
    void CheckForLoad();
    void RunLoad();
    void Run();

    FadeType fadeType = FadeType::In;
    std::unique_ptr<std::vector<std::shared_ptr<VoLoader>>> loaderList;
    int sceneLoadedToken_ = 0;
};

}  // namespace Vo
