// Loads and shows the full-screen ad that greets the user at start and on every return from
// the background. A plain object with one instance, made on first use; a new start of the app
// (a new ads SDK) begins with a fresh one.
#pragma once

#include <memory>
#include <string>

#include "platform/services/MobileAds.h"

class AppOpenAdManager : public std::enable_shared_from_this<AppOpenAdManager> {
  public:
    std::string adUnitId;  // copied from NAdManager when constructed; empty: app-open ads off
    std::shared_ptr<platform::FullScreenAd> appOpenAd;
    bool isShowingAd = false;
    int countFailed = 0;

    static AppOpenAdManager& Instance();
    // Drops the instance; the next Instance() makes a new one.
    static void Reset();

    void LoadAd();
    void ShowAdIfAvailable();

  private:
    AppOpenAdManager();
    bool IsAdAvailable();  // requests a load when no ad is held
    // `ad` is the ad the event came from: not always the one held now.
    void HandleAdDidDismissFullScreenContent(const platform::FullScreenAd* ad);
    void HandleAdFailedToPresentFullScreenContent(const platform::FullScreenAd* ad,
                                                  const platform::AdError& error);
    void HandleAdDidPresentFullScreenContent();
    void HandlePaidEvent(const platform::AdValue& value);

    const platform::MobileAds* sdk_ = nullptr;  // the SDK this instance was made for
    // The ad on screen, kept until it is dismissed or fails to show: a load answering
    // meanwhile replaces `appOpenAd` and must not take the ad (and its events) off the screen.
    std::shared_ptr<platform::FullScreenAd> shownAd_;
};
