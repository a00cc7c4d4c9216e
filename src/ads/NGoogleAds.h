// The one component that talks to the mobile ads SDK for banners and interstitials: starts the
// SDK, sets the mediation partners' consent values, keeps one interstitial loaded and shows it
// on request, keeps one banner at the bottom and reports every paid impression. `isInterShow`
// is up for one second after each interstitial show call, which keeps the app-open ad away.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/services/MobileAds.h"

class NGoogleAds : public platform::Component {
  public:
    std::shared_ptr<platform::BannerView> bannerView;
    std::shared_ptr<platform::FullScreenAd> interstitial;
    std::function<void()> callBackReward;  // stored, never invoked: no rewarded ads here
    bool isInterShow = false;
    bool disableBanner = false;
    int countInterLoadFailed = 0;

    // Makes a surviving object "NGoogleAds" with the component on first use; null without an
    // engine.
    static NGoogleAds* Instance();

    void Initialize();
    void RequestBanner();
    void ShowInterstitial();
    void ShowRewardBasedVideo(std::function<void()> callBack) {
        callBackReward = std::move(callBack);
    }
    void DoDelayActionCloseAds(float delayTime);

    // "paid_ad_impression" with valueMicros, currency, precision and value, in that order.
    static void SendPaidImpression(const platform::AdValue& value);

  private:
    void OnInitialized(const platform::InitializationStatus& status);
    void RequestInterstitial();
    platform::Routine DelayCloseAds(float delayTime);
    platform::AdRequest CreateAdRequest() const { return {}; }
    // Takes the hold on `ad` if it is the one on screen; the caller drops it when done.
    std::shared_ptr<platform::FullScreenAd> ReleaseShown(const platform::FullScreenAd* ad);

    // The interstitial on screen, kept until it closes or fails to show: a reload or a load
    // answering meanwhile must neither cut it short nor lose its close event.
    std::shared_ptr<platform::FullScreenAd> shownInterstitial_;
};
