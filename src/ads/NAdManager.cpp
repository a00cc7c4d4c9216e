/*
 * Decides when ads may appear and passes the requests on to NGoogleAds and AppOpenAdManager. Awake
 * keeps a single manager alive across scenes and starts a delayed start-up routine that loads the
 * app-open ad first and initialises NGoogleAds later. ShowAds and ShowAds2 run the same pacing
 * rule on separate counters and time gates. Most requests quietly do nothing while NGoogleAds has
 * no instance.
 */
#include "ads/NAdManager.h"

#include "ads/AppOpenAdManager.h"
#include "ads/NGoogleAds.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SettingsStore.h"
#include "platform/services/MobileAds.h"

namespace {

// A static inside the function is constructed on first use, so no caller can reach it before it
// exists.
platform::Ref<NAdManager>& InstanceRef() {
    static platform::Ref<NAdManager> instance;
    return instance;
}

}  // namespace

NAdManager* NAdManager::Instance() {
    return InstanceRef().Get();
}

void NAdManager::SetInstance(NAdManager* manager) {
    InstanceRef() = manager;
}

// Only a stored value of exactly 1 counts. With no settings store, or no such key, ads are treated
// as not removed.
bool NAdManager::AdsRemoved() {
    const platform::SettingsStore* store = platform::SettingsStore::Current();
    return store && store->GetInt("isRemoveAds", 0) == 1;
}

void NAdManager::Awake() {
    // A second manager destroys its own object and returns before Init, so the start-up routine is
    // not run again.
    if (Instance() && Instance() != this) {
        engine().Destroy(gameObject());
        return;
    }
    SetInstance(this);
    engine().DontDestroyOnLoad(gameObject());
    Init();
}

void NAdManager::Init() {
    if (platform::MobileAds* sdk = platform::MobileAds::Current()) sdk->SetEventsOnMainThread(true);
    StartRoutine(StartUp());
}

// App-open loading begins after 1 second and NGoogleAds starts 2 seconds later, at about 3
// seconds. Clearing isStartApp in between lets a return from the background offer an app-open ad
// from then on.
platform::Routine NAdManager::StartUp() {
    co_await platform::WaitForSeconds(1.0f);
    AppOpenAdManager::Instance().LoadAd();
    isStartApp = false;
    co_await platform::WaitForSeconds(2.0f);
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->Initialize();
}

void NAdManager::SetAdsSetting() {
    delayTimeSec = 180;
    _countForAds = 5;
    platform::Log::Info("#########delayTimeSec#########" + std::to_string(delayTimeSec));
    platform::Log::Info("#########_countForAds#########" + std::to_string(_countForAds));
}

// Channel arrives by value, so the count and gate carry over to the next call only if it refers to
// the manager's fields. True means the call was not held back, which includes the case where ads
// are removed.
bool NAdManager::Pace(Channel c, bool isShow, const char* logPrefix) {
    platform::Log::Info(logPrefix + std::to_string(c.count));
    if (AdsRemoved()) return true;
    const platform::DateTime now = engine().clock().UtcNow();
    // A forced show skips both count and gate and leaves the count alone, but still moves the gate
    // on.
    if (!isShow) {
        --c.count;
        if (c.count >= 0) return false;
        // The count stays below zero while the gate is closed, so each later call tries again
        // until the time has passed.
        if (!(c.gate < now)) return false;
        // With a reload of 5 the count becomes 4: the next four calls take it to 0 and return
        // false, and the fifth reaches -1 and goes on to the gate.
        c.count = c.reload - 1;
    }
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->ShowInterstitial();
    c.gate = now.AddSeconds(c.delay);
    return true;
}

bool NAdManager::ShowAds(bool isShow) {
    return Pace({_countForAds, countForAds, nextAdsTime, delayTimeSec}, isShow, "ShowAds");
}

bool NAdManager::ShowAds2(bool isShow) {
    return Pace({_countForAds2, countForAds2, nextAdsTime2, delayTimeSec2}, isShow, "ShowAds2 # ");
}

// Bypasses the pacing, so neither counters nor gates change.
void NAdManager::ShowAdmodInter() {
    if (AdsRemoved()) return;
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->ShowInterstitial();
}

void NAdManager::ShowAdmobBanner() {
    platform::Log::Info("ShowAdmobBanner");
    if (AdsRemoved()) return;
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->RequestBanner();
}

void NAdManager::HideAdmobBanner() {
    NGoogleAds* ads = NGoogleAds::Instance();
    if (ads && ads->bannerView) ads->bannerView->Hide();
}

void NAdManager::ShowOldBanner() {
    NGoogleAds* ads = NGoogleAds::Instance();
    if (ads && ads->bannerView) ads->bannerView->Show();
}

// Does not look at AdsRemoved, so rewarded ads stay available after removal. Without an NGoogleAds
// instance the callback is dropped uncalled.
void NAdManager::ShowAdRewardGG(std::function<void()> callBack) {
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->ShowRewardBasedVideo(std::move(callBack));
}

void NAdManager::ShowRewardAdmob(std::function<void()> callBack) {
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->ShowRewardBasedVideo(std::move(callBack));
}

void NAdManager::SwitchAdsReward(std::function<void()> callBack) {
    if (isAltAdsReward) {
        ShowRewardAdmob(std::move(callBack));
        isAltAdsReward = false;
    } else {
        ShowAdRewardGG(std::move(callBack));
        isAltAdsReward = true;
    }
}

void NAdManager::TestReward() {
    static const std::function<void()> logIt = [] { platform::Log::Info("Test Reward call back"); };
    ShowRewardAdmob(logIt);
}

void NAdManager::OnApplicationPause(bool paused) {
    platform::Log::Info(std::string("OnApplicationPause ") + (paused ? "True" : "False"));
    // Only a resume counts, and not before StartUp has cleared isStartApp.
    if (!paused && !isStartApp) AppOpenAdManager::Instance().ShowAdIfAvailable();
}

void TestAds::ShowInter() {
    if (NAdManager* m = NAdManager::Instance()) m->ShowAdmodInter();
}
