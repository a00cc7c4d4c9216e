/*
 * Runs a scene change as a chain of stages, each a method on a System-space timer that removes
 * itself once its condition holds and then calls the next stage. Run moves fadeProgress and ends
 * in OnFadedOut or OnFadedIn. The scene-loaded event then leads through CheckForLoad, and through
 * RunLoad while loaders are pending, to FadeIn. System space matters because OnFadedOut removes
 * the Game and UI timers in the middle of the chain.
 */
#include "framework/VoTransitioner.h"

#include "framework/VoPool.h"
#include "framework/VoTime.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "util/VoMath.h"

namespace Vo {
namespace {

constexpr auto kSystem = VoTime::TimeSpaceType::System;

}  // namespace

void VoTransitioner::Awake() {
    // The engine's scene-loaded notification, delivered while this object is active (covered
    // or fading), as the engine delivers it to active components only.
    sceneLoadedToken_ = engine().SubscribeSceneLoaded([this](const std::string&, int) {
        if (gameObject().activeInHierarchy() && enabled()) OnSceneSwitched();
    });
}

void VoTransitioner::OnDestroy() {
    // A token of 0 means there is no subscription to give back.
    if (sceneLoadedToken_) engine().UnsubscribeSceneLoaded(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
}

void VoTransitioner::FadeToScene(int sceneId) {
    targetSceneId = sceneId;
    FadeOut();
}

void VoTransitioner::FadeToScene(const std::string& sceneName) {
    platform::Log::Info("Fade Order " + sceneName);
    // -1 makes ExecuteSceneSwitch load by name, even if an earlier order had set an id.
    targetSceneId = -1;
    targetSceneName = sceneName;
    FadeOut();
}

void VoTransitioner::FadeOut() {
    fadeType = FadeType::Out;
    fadeState = FadeType::Transition;
    VoTime::Add(kSystem, VoidDelegate::Bind<&VoTransitioner::Run>(*this), 0.0f, 0);
    // Must be active by the time the new scene has loaded: the handler made in Awake ignores the
    // event otherwise, and the cover would stay.
    gameObject().SetActive(true);
}

void VoTransitioner::FadeIn() {
    fadeType = FadeType::In;
    fadeState = FadeType::Transition;
    VoTime::Add(kSystem, VoidDelegate::Bind<&VoTransitioner::Run>(*this), 0.0f, 0);
}

void VoTransitioner::Run() {
    if (fadeType == FadeType::Out || fadeType == FadeType::In) {
        const float target = fadeType == FadeType::Out ? 1.0f : 0.0f;
        VoMath::ConvergeToTarget(fadeProgress, target, convergeFactor, 0.01f);
    }
    // Only an exact 0 or 1 ends the fade, so the convergence has to land on its target. The step
    // is taken before this test: a fade out from 0 is already at 0.15 here.
    if (fadeProgress == 0.0f || fadeProgress == 1.0f) {
        if (fadeType == FadeType::In)
            OnFadedIn();
        else
            OnFadedOut();
        VoTime::Remove(VoidDelegate::Bind<&VoTransitioner::Run>(*this));
    }
    Render();
}

void VoTransitioner::OnFadedOut() {
    VoPool::Singleton().Clear();
    VoTime::RemoveGameAndUITimers();
    ExecuteSceneSwitch();
    fadeState = FadeType::Out;
}

void VoTransitioner::ExecuteSceneSwitch() {
    // A fresh list before the load drops the old scene's loaders, so the new scene's are the only
    // ones waited for.
    loaderList = std::make_unique<std::vector<std::shared_ptr<VoLoader>>>();
    platform::Log::Info("Scene Switch: " + targetSceneName);
    if (targetSceneId != -1)
        engine().LoadScene(targetSceneId);
    else
        engine().LoadScene(targetSceneName);
    targetSceneId = -1;
    targetSceneName.clear();
}

void VoTransitioner::OnSceneSwitched() {
    VoTime::Add(kSystem, VoidDelegate::Bind<&VoTransitioner::CheckForLoad>(*this), 0.0f, 0);
}

void VoTransitioner::CheckForLoad() {
    VoTime::Remove(VoidDelegate::Bind<&VoTransitioner::CheckForLoad>(*this));
    if (LoadProgress() == 1.0f)
        FadeIn();
    else
        LoaderIn();
}

void VoTransitioner::LoaderIn() {
    OnLoaderIn();
}

void VoTransitioner::OnLoaderIn() {
    VoTime::Add(kSystem, VoidDelegate::Bind<&VoTransitioner::RunLoad>(*this), 0.0f, 0);
}

void VoTransitioner::RunLoad() {
    // On the last pass LoaderOut runs first and OnLoadUpdate still follows it.
    if (LoadProgress() == 1.0f) {
        VoTime::Remove(VoidDelegate::Bind<&VoTransitioner::RunLoad>(*this));
        LoaderOut();
    }
    OnLoadUpdate();
}

void VoTransitioner::LoaderOut() {
    OnLoaderOut();
}

void VoTransitioner::OnLoaderOut() {
    FadeIn();
}

void VoTransitioner::OnFadedIn() {
    gameObject().SetActive(false);
    fadeState = FadeType::In;
}

void VoTransitioner::SetToIn() {
    fadeProgress = 0.0f;
    Render();
    gameObject().SetActive(false);
    fadeState = FadeType::In;
}

void VoTransitioner::SetToOut() {
    fadeProgress = 1.0f;
    Render();
    gameObject().SetActive(true);
    fadeState = FadeType::Out;
}

float VoTransitioner::LoadProgress() const {
    if (!loaderList || loaderList->empty()) return 1.0f;
    float sum = 0.0f;
    // A null loader counts as finished: 1.0, 0.5 and a null give 2.5 / 3, about 0.83.
    for (const auto& l : *loaderList) sum += l ? l->Progress() : 1.0f;
    return sum / static_cast<float>(loaderList->size());
}

void VoTransitioner::AddLoader(std::shared_ptr<VoLoader> loader) {
    if (!loaderList) loaderList = std::make_unique<std::vector<std::shared_ptr<VoLoader>>>();
    loaderList->push_back(std::move(loader));
}

}  // namespace Vo
