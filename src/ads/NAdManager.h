// The app's one entry point for advertising: starts the ad stack once per process, paces
// interstitials through two independent channels (a count-down, then a wall-clock gate),
// forwards banner requests, keeps reward callbacks and offers the app-open ad when the app
// returns from the background. Every ad path reads the remove-ads switch at the moment it acts.
//
// The ad unit ids come from the checked settings file; one left empty (missing or malformed
// there) keeps that kind of ad off.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/WallClock.h"

class NAdManager : public platform::Component {
  public:
    int _countForAds = 3;
    int countForAds = 2;
    platform::DateTime nextAdsTime{};  // the earliest representable time
    int delayTimeSec = 36;
    int _countForAds2 = 7;
    int countForAds2 = 3;
    platform::DateTime nextAdsTime2{};
    int delayTimeSec2 = 60;
    std::string adMobInterID;
    std::string adMobBannerID;
    std::string adMobAppOpenID;
    std::string adMobRewardID;  // held, not used for loading
    std::string adMobNativeID;  // held, not used
    bool isAltAdsReward = false;
    bool isStartApp = true;

    // The live manager, or null.
    static NAdManager* Instance();
    static void SetInstance(NAdManager* manager);

    // The setting-store integer "isRemoveAds" is 1: every ad is off.
    static bool AdsRemoved();

    void Init();
    void SetAdsSetting();
    void ResetCountAds() { countForAds = _countForAds - 1; }
    void ResetCountAds2() { countForAds2 = _countForAds2 - 1; }
    bool ShowAds(bool isShow);
    bool ShowAds2(bool isShow);
    void ShowAdmodInter();
    void ShowAdmobBanner();
    void HideAdmobBanner();
    void ShowOldBanner();
    void ShowAdRewardGG(std::function<void()> callBack);
    void ShowRewardAdmob(std::function<void()> callBack);
    void SwitchAdsReward(std::function<void()> callBack);
    void TestReward();
    void RequestAdmobNativeExpressAdView() { (void)AdsRemoved(); }
    void ShowNativeAdmob() { (void)AdsRemoved(); }
    void HideAdmobNative() {}

  protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

  private:
    struct Channel {
        int& reload;
        int& count;
        platform::DateTime& gate;
        int& delay;
    };
    bool Pace(Channel channel, bool isShow, const char* logPrefix);
    platform::Routine StartUp();
};

// A test scene's button: shows an unpaced interstitial.
class TestAds : public platform::Component {
  public:
    void ShowInter();
};
