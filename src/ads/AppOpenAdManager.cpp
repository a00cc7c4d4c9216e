/*
 * Keeps one full-screen ad ready, shows it on request and loads the next once it has closed.
 * LoadAd asks the SDK for an ad and ties its events to the handlers below, which keep the showing
 * flag, the failure count and the held ads in step. ShowAdIfAvailable presents the held ad, or
 * requests one if there is none. The callbacks reach the manager through weak pointers, so an
 * answer that arrives after the manager is gone does nothing.
 */
#include "ads/AppOpenAdManager.h"

#include "ads/NAdManager.h"
#include "ads/NGoogleAds.h"
#include "platform/core/Log.h"

namespace {

using platform::Log;

// Never destroyed: the app's services reset it from their own destructor, which may run
// after this file's statics are gone at exit.
std::shared_ptr<AppOpenAdManager>& Held() {
    static auto* instance = new std::shared_ptr<AppOpenAdManager>();
    return *instance;
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// Remembers the current SDK so that Instance and LoadAd can tell when it has been replaced.
// Without an NAdManager the unit id stays empty, and LoadAd then requests nothing.
AppOpenAdManager::AppOpenAdManager() : sdk_(platform::MobileAds::Current()) {
    if (const NAdManager* m = NAdManager::Instance()) adUnitId = m->adMobAppOpenID;
}

AppOpenAdManager& AppOpenAdManager::Instance() {
    std::shared_ptr<AppOpenAdManager>& held = Held();
    // The constructor is private, so make_shared cannot be used. The object must still be owned by
    // a shared_ptr, or weak_from_this in LoadAd would give an empty pointer and every answer would
    // be dropped.
    if (!held || held->sdk_ != platform::MobileAds::Current())
        held = std::shared_ptr<AppOpenAdManager>(new AppOpenAdManager());
    return *held;
}

void AppOpenAdManager::Reset() {
    Held().reset();
}

void AppOpenAdManager::LoadAd() {
    Log::Info("App Open LoadAd");
    if (appOpenAd) {
        // An ad that is on screen is only let go here, not destroyed; shownAd_ still owns it until
        // its closing or failing event.
        if (appOpenAd != shownAd_) appOpenAd->Destroy();
        appOpenAd.reset();
    }
    platform::MobileAds* sdk = platform::MobileAds::Current();
    // The SDK is read afresh, so a manager kept from before an SDK change loads nothing.
    if (!sdk || sdk != sdk_ || adUnitId.empty()) return;  // app-open ads are off
    Log::Info("Loading the app open ad.");
    const std::weak_ptr<AppOpenAdManager> self = weak_from_this();
    sdk->Load(platform::MobileAds::Format::AppOpen, adUnitId, {},
              [self](std::shared_ptr<platform::FullScreenAd> ad, const platform::AdError* error) {
                  const auto me = self.lock();
                  if (!me) return;
                  if (!ad || error) {
                      Log::Error("app open ad failed to load an ad with error : " +
                                 (error ? error->message : std::string("no ad")));
                      return;
                  }
                  Log::Info("App open ad loaded with response : " + ad->ResponseInfo());
                  me->appOpenAd = ad;
                  // The ad's own callbacks hold a plain pointer, as a shared one would make the ad
                  // keep itself alive. It is compared and never dereferenced.
                  const platform::FullScreenAd* from = ad.get();  // identity only
                  ad->onFullScreenContentClosed = [self, from] {
                      if (auto m = self.lock()) m->HandleAdDidDismissFullScreenContent(from);
                  };
                  ad->onFullScreenContentFailed = [self, from](const platform::AdError& e) {
                      if (auto m = self.lock())
                          m->HandleAdFailedToPresentFullScreenContent(from, e);
                  };
                  ad->onFullScreenContentOpened = [self] {
                      if (auto m = self.lock()) m->HandleAdDidPresentFullScreenContent();
                  };
                  ad->onImpressionRecorded = [] { Log::Info("Recorded ad impression"); };
                  ad->onPaid = [self](const platform::AdValue& v) {
                      if (auto m = self.lock()) m->HandlePaidEvent(v);
                  };
              });
}

bool AppOpenAdManager::IsAdAvailable() {
    // The request may still be pending when this returns, so false means no ad yet rather than no
    // ad at all.
    if (!appOpenAd) LoadAd();
    return appOpenAd != nullptr;
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (NAdManager::AdsRemoved()) return;
    Log::Info("App Open ShowAdIfAvailable");
    Log::Info(std::string("IsAdAvailable ") + TrueFalse(IsAdAvailable()));
    const NGoogleAds* ads = NGoogleAds::Instance();
    const bool interShow = ads && ads->isInterShow;
    Log::Info(std::string("isShowingAd ") + TrueFalse(isShowingAd));
    Log::Info(std::string("isInterShow ") + TrueFalse(interShow));
    if (!IsAdAvailable()) return;
    // Neither a second app-open ad nor one on top of an interstitial is started; the held ad stays
    // for a later call.
    if (isShowingAd || interShow) return;
    Log::Info("ShowAdIfAvailable 2");
    // Set before Show, so the ad is already owned here when its events begin to arrive.
    shownAd_ = appOpenAd;
    appOpenAd->Show();
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent(const platform::FullScreenAd* ad) {
    Log::Info("Closed app open appOpenAd");
    // Released once this event is over: the SDK still holds the ad while it reports.
    const auto shown = std::move(shownAd_);
    isShowingAd = false;
    // A load that answered while this ad showed holds its ad for the next offer.
    if (appOpenAd && appOpenAd.get() != ad) return;
    // Reached when the closed ad is still the held one, or when none is held. If ad A closes while
    // B is already held, the line above returns and B is kept.
    appOpenAd.reset();
    LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const platform::FullScreenAd* ad,
                                                                const platform::AdError& error) {
    if (shownAd_.get() == ad) shownAd_.reset();
    Log::Info("Failed to present the ad (reason: " + error.message + ") " +
              std::to_string(countFailed));
    // Limits reloading after repeated failures. With no successful display between them, failures
    // one to four find counts 0 to 3 and each load again; the fifth finds 4 and stops. A display
    // sets the count back to 0.
    if (countFailed > 3) return;
    appOpenAd.reset();
    LoadAd();
    ++countFailed;
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
    countFailed = 0;
    Log::Info("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandlePaidEvent(const platform::AdValue& value) {
    Log::Info("Received paid event. (currency: " + value.currencyCode +
              ", value: " + std::to_string(value.valueMicros));
    NGoogleAds::SendPaidImpression(value);
}
