/*
 * Runs one interstitial and one banner through the ads SDK. Initialize leads to OnInitialized,
 * which passes on the consent values, copies the remove-ads switch and starts the first
 * interstitial load; the loaded ad then waits in `interstitial` for ShowInterstitial. Closing it
 * starts the next load, and so does a failed show, up to a limit. The ad on screen is also held in
 * `shownInterstitial_`, so the two fields may name the same ad or different ones. Callbacks that
 * touch the component reach it through a Ref and leave it alone once that gives null.
 */
#include "ads/NGoogleAds.h"

#include "ads/NAdManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SettingsStore.h"
#include "platform/services/Analytics.h"

namespace {

using platform::Log;

// Built on first use, so it does not depend on the order in which static objects are initialised.
platform::Ref<NGoogleAds>& InstanceRef() {
    static platform::Ref<NGoogleAds> instance;
    return instance;
}

// Unit ids are empty when the settings file did not give a well-formed one.
std::string UnitId(std::string NAdManager::*field) {
    // Without a manager the id is empty too, which callers treat as that kind of ad being off.
    const NAdManager* m = NAdManager::Instance();
    return m ? m->*field : std::string();
}

}  // namespace

NGoogleAds* NGoogleAds::Instance() {
    // A reference that gives null, at first use or later, leads on to a new object.
    if (NGoogleAds* ads = InstanceRef().Get()) return ads;
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return nullptr;
    platform::GameObject& object = engine->CreateObject("NGoogleAds");
    engine->DontDestroyOnLoad(object);
    InstanceRef() = &object.AddComponent<NGoogleAds>();
    return InstanceRef().Get();
}

void NGoogleAds::SendPaidImpression(const platform::AdValue& value) {
    platform::Analytics::LogEvent(
        "paid_ad_impression",
        {{"valueMicros", value.valueMicros},
         {"currency", value.currencyCode},
         {"precision", std::string(platform::AdPrecisionName(value.precision))},
         {"value", value.valueMicros}});
}

void NGoogleAds::Initialize() {
    platform::MobileAds* sdk = platform::MobileAds::Current();
    if (!sdk) return;
    // The callback holds a Ref instead of `this`, since the SDK may answer after the component is
    // gone.
    sdk->Initialize([self = platform::Ref<NGoogleAds>(this)](const auto& status) {
        if (NGoogleAds* ads = self.Get()) ads->OnInitialized(status);
    });
}

void NGoogleAds::OnInitialized(const platform::InitializationStatus& status) {
    for (const auto& [name, state] : status.adapters) {
        if (state == platform::AdapterState::NotReady)
            Log::Info("Adapter: " + name + " not ready.");
        else
            Log::Info("Adapter: " + name + " is initialized.");
    }
    Log::Info("Google Initialize");
    if (platform::MobileAds* sdk = platform::MobileAds::Current()) {
        // Set ahead of RequestInterstitial below, so the first load starts after the consent
        // values are in place.
        sdk->SetMediationConsent(1, "gdprConsent", "true");
        sdk->SetMediationConsent(1, "gdprConsentString", "hpOQHALfdycdqTjcvtb");
        sdk->SetMediationConsent(2, "hasUserConsent", "true");
        sdk->SetMediationConsent(3, "consent", "true");
        sdk->SetMediationConsent(4, "gdpr.consent", "true");
        sdk->SetMediationConsent(4, "privacy.consent", "true");
        sdk->SetMediationConsent(5, "gdprConsentObject",
                                 "{\"gdpr_consent_available\":\"true\",\"gdpr\":\"1\"}");
    }
    // RequestBanner tests this copy, not the switch itself.
    disableBanner = NAdManager::AdsRemoved();
    RequestInterstitial();
}

// Drops the ad held so far before it checks the SDK and the unit id, so nothing stays loaded when
// interstitials are off.
void NGoogleAds::RequestInterstitial() {
    const std::string unitId = UnitId(&NAdManager::adMobInterID);
    if (interstitial) {
        // While the held ad is also the one on screen, only this reference goes;
        // `shownInterstitial_` keeps the ad alive.
        if (interstitial != shownInterstitial_) interstitial->Destroy();
        interstitial.reset();
    }
    platform::MobileAds* sdk = platform::MobileAds::Current();
    if (!sdk || unitId.empty()) return;  // interstitials are off
    Log::Info("Loading the interstitial ad.");
    const platform::Ref<NGoogleAds> self(this);
    sdk->Load(platform::MobileAds::Format::Interstitial, unitId, CreateAdRequest(),
              [self](std::shared_ptr<platform::FullScreenAd> ad, const platform::AdError* error) {
                  NGoogleAds* me = self.Get();
                  if (!me) return;
                  // A failed load is not retried here; the next ShowInterstitial finds no ad and
                  // asks again.
                  if (!ad || error) {
                      Log::Error("interstitial ad failed to load an ad with error : " +
                                 (error ? error->message : std::string("no ad")));
                      return;
                  }
                  Log::Info("Interstitial ad loaded with response : " + ad->ResponseInfo());
                  me->interstitial = ad;
                  // A shared_ptr captured in the ad's own callbacks would make the ad own itself,
                  // and it would never be freed. The bare pointer is compared, not dereferenced.
                  const platform::FullScreenAd* from = ad.get();  // identity only
                  ad->onFullScreenContentFailed = [self, from](const platform::AdError& e) {
                      NGoogleAds* a = self.Get();
                      if (!a) return;
                      // `shown` keeps the ad alive until this handler returns, as
                      // RequestInterstitial may drop the other reference while the ad's own
                      // callback is still running.
                      const auto shown = a->ReleaseShown(from);
                      Log::Info("HandleInterstitialFailedToLoad event received with message: " +
                                e.message + std::to_string(a->countInterLoadFailed));
                      // Counts 0 to 3 pass, so four failed shows each start a new load and the
                      // fifth does not. An ad that opens sets the count back to 0.
                      if (a->countInterLoadFailed <= 3) {
                          a->RequestInterstitial();
                          ++a->countInterLoadFailed;
                      }
                  };
                  ad->onFullScreenContentOpened = [self] {
                      if (NGoogleAds* a = self.Get()) a->countInterLoadFailed = 0;
                      Log::Info("HandleInterstitialOpened event received");
                  };
                  ad->onFullScreenContentClosed = [self, from] {
                      if (NGoogleAds* a = self.Get()) {
                          // Released before the request: with `shownInterstitial_` empty,
                          // RequestInterstitial no longer takes this ad for the one on screen and
                          // destroys it if it is still held.
                          const auto shown = a->ReleaseShown(from);
                          a->RequestInterstitial();
                      }
                      Log::Info("HandleInterstitialClosed event received");
                  };
                  ad->onPaid = [](const platform::AdValue& value) {
                      platform::Analytics::LogEvent("pelvax_inter_click");
                      Log::Info("HandleInterstitialLeftApplication event received");
                      SendPaidImpression(value);
                  };
              });
}

void NGoogleAds::ShowInterstitial() {
    if (interstitial && interstitial->CanShowAd()) {
        Log::Info("Showing interstitial ad.");
        // The flag and the hold are set before Show, so a callback arriving during that call
        // already finds them.
        isInterShow = true;
        shownInterstitial_ = interstitial;
        interstitial->Show();
        DoDelayActionCloseAds(1.0f);
        return;
    }
    // Nothing is shown by this call; the load prepares an ad for a later one.
    RequestInterstitial();
    Log::Error("Interstitial ad is not ready yet.");
}

std::shared_ptr<platform::FullScreenAd> NGoogleAds::ReleaseShown(const platform::FullScreenAd* ad) {
    // Another ad may have taken the hold since; its reference must stay, so the caller gets null.
    if (shownInterstitial_.get() != ad) return nullptr;
    // The move leaves the member null, so a second release of the same ad gives null.
    return std::move(shownInterstitial_);
}

void NGoogleAds::DoDelayActionCloseAds(float delayTime) {
    StartRoutine(DelayCloseAds(delayTime));
}

platform::Routine NGoogleAds::DelayCloseAds(float delayTime) {
    // The routine is suspended here without blocking the caller, and the flag falls when it
    // resumes.
    co_await platform::WaitForSeconds(delayTime);
    isInterShow = false;
}

void NGoogleAds::RequestBanner() {
    // Returns before the old banner is touched, so a banner already up stays.
    if (disableBanner) return;
    // The previous banner goes before a new one is made, so at most one is held; it goes even when
    // the id turns out to be empty.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    platform::MobileAds* sdk = platform::MobileAds::Current();
    const std::string unitId = UnitId(&NAdManager::adMobBannerID);
    if (!sdk || unitId.empty()) return;  // banners are off
    bannerView = sdk->CreateBanner(unitId, sdk->AnchoredAdaptiveBannerSize(sdk->ScreenWidth()),
                                   platform::AdPosition::Bottom);
    // The handlers are attached before Load, so none of the load's events can come too early for
    // them.
    bannerView->onLoaded = [] { Log::Info("Banner HandleAdLoaded event received"); };
    bannerView->onLoadFailed = [](const platform::AdError& e) {
        Log::Info("Banner HandleFailedToReceiveAd event received with message: " + e.message);
    };
    bannerView->onFullScreenContentOpened = [] {
        Log::Info("Banner HandleAdOpened event received");
        Log::Info("HandleAdLeftApplication event received");
    };
    bannerView->onFullScreenContentClosed = [] { Log::Info("HandleAdClosed event received"); };
    bannerView->onPaid = [](const platform::AdValue& value) { SendPaidImpression(value); };
    bannerView->Load(CreateAdRequest());
}
