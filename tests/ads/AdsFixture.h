// A scene for the ad and service components: an engine stepped at 1/60 s with a wall clock
// that moves with the frames, an in-memory settings store, the simulated ads network and
// remote configuration, and a trace to read logs, ad records and analytics events from.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ads/AppOpenAdManager.h"
#include "ads/NAdManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Trace.h"
#include "platform/services/MobileAds.h"
#include "platform/services/RemoteConfig.h"

class AdsFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr const char* kInter = "ca-app-pub-1234567890123456/1111111111";
    static constexpr const char* kBanner = "ca-app-pub-1234567890123456/2222222222";
    static constexpr const char* kAppOpen = "ca-app-pub-1234567890123456/3333333333";

    AdsFixture() : previousStore_(platform::SettingsStore::Current()) {
        trace.Attach();
        store.MakeCurrent();
        ads.MakeCurrent();
        remote.MakeCurrent();
        ads.autoCloseSeconds = 0.0f;  // tests close ads themselves
        AppOpenAdManager::Reset();
        engine.SetClock(std::make_unique<platform::ManualClock>());
    }
    ~AdsFixture() override {
        AppOpenAdManager::Reset();
        if (previousStore_) previousStore_->MakeCurrent();
        trace.Detach();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    void Seconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }

    // An ad manager with well-formed unit ids; its start-up routine runs from the next frame.
    NAdManager& AdManager() {
        auto& m = engine.CreateObject("NAdManager").AddComponent<NAdManager>();
        m.adMobInterID = kInter;
        m.adMobBannerID = kBanner;
        m.adMobAppOpenID = kAppOpen;
        return m;
    }
    // Past the start-up routine: the SDK is initialised and the first interstitial loaded.
    NAdManager& ReadyAdManager() {
        NAdManager& m = AdManager();
        Seconds(3.0f + 2 * ads.latency + 0.1f);
        return m;
    }

    std::size_t Ads(std::string_view format, std::string_view action) const {
        return trace.Count("ad", {{"format", format}, {"action", action}});
    }
    std::vector<std::string> Logs() const {
        std::vector<std::string> out;
        for (const auto* r : trace.Select("log")) out.push_back(r->Str("msg"));
        return out;
    }
    bool Logged(std::string_view msg) const { return trace.Count("log", {{"msg", msg}}) > 0; }
    // Analytics events as "name params".
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto* r : trace.Select("analytics"))
            out.push_back(r->Str("name") + " " + r->Str("params"));
        return out;
    }

    platform::Trace trace;
    platform::SettingsStore store;
    platform::SimulatedMobileAds ads;
    platform::SimulatedRemoteConfig remote;
    platform::Engine engine;

  private:
    platform::SettingsStore* previousStore_;
};
