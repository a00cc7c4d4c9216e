/*
 * Runs the splash as two tweens started together, the fade and the bar, and lets the bar's
 * completion call ShowOpenAds, which swaps the loading object for the play button. LoadScene then
 * leads on to the scene named in loadSceneName. Remote configuration is read at the moment each ad
 * is due, not at the start.
 */
#include "screens/UI_LoadingScreenManager.h"

#include "ads/AppOpenAdManager.h"
#include "ads/NAdManager.h"
#include "platform/core/Engine.h"
#include "platform/core/TweenEngine.h"
#include "services/NRemoteConfig.h"

void UI_LoadingScreenManager::Start() {
    platform::TweenEngine* tweens = platform::TweenEngine::Current();
    if (platform::Image* fade = fadeScreen.Get()) {
        fade->color = {0, 0, 0, 1};
        if (tweens)
            tweens
                ->To(1.0f, 0.0f, 1.0f,
                     [ref = fadeScreen](float a) {
                         // Looked up again on every step, because the tween holds only a reference
                         // and the image may be gone by then.
                         if (platform::Image* f = ref.Get()) f->color.a = a;
                     })
                .SetTarget(fade);
    }
    platform::RectAnchors* bar = progressBar.Get();
    if (!bar || !tweens) return;
    // The tween starts from the anchor the bar has now, so a bar already at x 0.2 covers the
    // remaining 0.8 in the same eight seconds.
    tweens
        ->To(bar->anchorMax(), platform::Vec2{1.0f, 1.0f}, 8.0f,
             [ref = progressBar](platform::Vec2 v) {
                 if (platform::RectAnchors* b = ref.Get()) b->SetAnchorMax(v);
             })
        .SetTarget(bar)
        .OnComplete([self = platform::Ref<UI_LoadingScreenManager>(this)] {
            if (UI_LoadingScreenManager* me = self.Get()) me->ShowOpenAds();
        });
}

void UI_LoadingScreenManager::ShowOpenAds() {
    if (platform::GameObject* b = playBtn.Get()) b->SetActive(true);
    if (platform::GameObject* l = loadObject.Get()) l->SetActive(false);
    if (NRemoteConfig::GetValueBool("openAdsSplash"))
        AppOpenAdManager::Instance().ShowAdIfAvailable();
}

void UI_LoadingScreenManager::LoadScene() {
    if (NRemoteConfig::GetValueBool("interSplash"))
        if (NAdManager* ads = NAdManager::Instance()) ads->ShowAdmodInter();
    // The load is requested straight after the ad call; no result of the ad is awaited here.
    engine().LoadScene(loadSceneName);
}
