/*
 * Checks when the app-open ad manager requests, shows, holds back and reloads ads, using the
 * simulated network and the records in the trace. Loads answer only after ads.latency, so the
 * tests step the engine past it before expecting an ad. Most expectations count trace records,
 * either in total or against a number taken just before the step under test.
 */
#include "ads/AppOpenAdManager.h"

#include "ads/AdsFixture.h"
#include "ads/NGoogleAds.h"

namespace {

class AppOpenAdManagerTest : public AdsFixture {
  protected:
    // The manager's ids are in place, its start-up routine is not run.
    AppOpenAdManager& Fresh() {
        NAdManager& m = AdManager();
        // Stopped before a frame runs, so that start-up loads do not add to the requests the tests
        // count.
        m.StopAllRoutines();
        return AppOpenAdManager::Instance();
    }
    // Keeps only the messages that trace an offer's decision, in order, so that a test can compare
    // the whole list without being upset by other log lines.
    std::vector<std::string> OfferLogs() const {
        std::vector<std::string> out;
        for (const std::string& l : Logs())
            if (l.starts_with("App Open Show") || l.starts_with("Is") || l.starts_with("is") ||
                l == "ShowAdIfAvailable 2")
                out.push_back(l);
        return out;
    }
};

TEST_F(AppOpenAdManagerTest, AnOfferWithNothingLoadedRequestsTwiceAndShowsNothing) {
    AppOpenAdManager& a = Fresh();
    EXPECT_EQ(a.adUnitId, kAppOpen);
    a.ShowAdIfAvailable();
    EXPECT_EQ(Ads("app_open", "request"), 2u);
    EXPECT_EQ(OfferLogs(),
              (std::vector<std::string>{"App Open ShowAdIfAvailable", "IsAdAvailable False",
                                        "isShowingAd False", "isInterShow False"}));
    // Long enough for both loads to answer; an ad that arrives is held and not shown by itself.
    Seconds(ads.latency + 0.1f);
    EXPECT_EQ(Ads("app_open", "show"), 0u);
    // A held ad does not expire: a later offer shows it.
    a.ShowAdIfAvailable();
    EXPECT_EQ(Ads("app_open", "show"), 1u);
    EXPECT_TRUE(Logged("ShowAdIfAvailable 2"));
}

TEST_F(AppOpenAdManagerTest, TheRemoveAdsSwitchSilencesTheOffer) {
    AppOpenAdManager& a = Fresh();
    store.SetInt("isRemoveAds", 1);
    // Drops what the setup recorded, so the zero counts below speak for the offer alone.
    trace.Clear();
    a.ShowAdIfAvailable();
    // A second of frames gives any delayed log or ad call time to appear.
    Step(60);
    EXPECT_EQ(trace.Count("log"), 0u);
    EXPECT_EQ(trace.Count("ad"), 0u);
}

TEST_F(AppOpenAdManagerTest, HeldBackWithinASecondOfAnInterstitialAndWhileShowing) {
    ReadyAdManager();
    AppOpenAdManager& a = AppOpenAdManager::Instance();
    ASSERT_TRUE(a.appOpenAd) << "loaded by the start-up routine";
    NGoogleAds::Instance()->ShowInterstitial();
    a.ShowAdIfAvailable();
    EXPECT_TRUE(Logged("isInterShow True"));
    EXPECT_EQ(Ads("app_open", "show"), 0u);
    EXPECT_TRUE(a.appOpenAd) << "kept for a later offer";
    ads.CloseFullScreen();
    // Lets the hold-back after the interstitial run out, so the same held ad can now be shown.
    Seconds(1.0f);
    a.ShowAdIfAvailable();
    EXPECT_EQ(Ads("app_open", "show"), 1u);
    Step(1);
    EXPECT_TRUE(a.isShowingAd);
    EXPECT_TRUE(Logged("Displayed app open ad"));
    a.ShowAdIfAvailable();
    EXPECT_EQ(Ads("app_open", "show"), 1u) << "one already showing";

    // Dismissal asks for the next ad at once.
    const std::size_t requests = Ads("app_open", "request");
    ads.CloseFullScreen();
    Step(1);
    EXPECT_FALSE(a.isShowingAd);
    EXPECT_TRUE(Logged("Closed app open appOpenAd"));
    EXPECT_EQ(Ads("app_open", "request"), requests + 1);
    EXPECT_EQ(Events().back(),
              "paid_ad_impression {\"valueMicros\":5000,\"currency\":\"USD\",\"precision\":"
              "\"Precise\",\"value\":5000}")
        << "app-open paid events send only the impression";
    EXPECT_TRUE(Logged("Received paid event. (currency: USD, value: 5000"));
}

// A slow network: the splash offer's two loads answer while the first ad is on screen.
TEST_F(AppOpenAdManagerTest, AnAdOnScreenOutlivesALaterLoadWhichWaitsForTheNextOffer) {
    AppOpenAdManager& a = Fresh();
    a.LoadAd();
    // Raised after the first load was requested, so that one answers early and the offer's two
    // loads answer late.
    ads.latency = 2.0f;
    a.ShowAdIfAvailable();  // nothing held yet: two more loads, answering later
    // By 0.6 s only the first load has answered, and its ad is shown. By about 2.6 s the two
    // slower loads have answered too, which makes the 3 loaded ads expected below.
    Seconds(0.6f);
    a.ShowAdIfAvailable();
    Step(1);
    ASSERT_TRUE(a.isShowingAd);
    Seconds(2.0f);
    ASSERT_EQ(Ads("app_open", "loaded"), 3u);
    EXPECT_TRUE(ads.IsShowingFullScreen()) << "the ad on screen stays";
    EXPECT_NE(engine.FindObject("AdOverlay"), nullptr);

    const std::size_t requests = Ads("app_open", "request");
    ads.CloseFullScreen();
    Step(1);
    EXPECT_TRUE(Logged("Closed app open appOpenAd")) << "its dismissal arrives";
    EXPECT_FALSE(a.isShowingAd);
    EXPECT_TRUE(a.appOpenAd) << "the later ad is held";
    // Dismissal normally requests another ad; here one is already held, so the count must not
    // move.
    EXPECT_EQ(Ads("app_open", "request"), requests) << "and not thrown away for a reload";
    a.ShowAdIfAvailable();
    EXPECT_EQ(Ads("app_open", "show"), 2u);
}

TEST_F(AppOpenAdManagerTest, FivePresentationFailuresMakeFourReloads) {
    AppOpenAdManager& a = Fresh();
    ads.showFail = true;
    a.LoadAd();
    Seconds(ads.latency + 0.1f);
    // The baseline leaves the first load out, so the difference below counts reloads only.
    const std::size_t firstLoad = Ads("app_open", "request");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Every pass up to i = 3 must find a reloaded ad. The last may find none, and the loop
        // then ends.
        ASSERT_TRUE(a.appOpenAd || i == 4);
        if (!a.appOpenAd) break;
        a.appOpenAd->Show();
        // Gives the reload that follows a failed show time to answer before the next pass.
        Seconds(ads.latency + 0.1f);
    }
    // Four reloads for as many as five failed shows: the manager stops asking once countFailed has
    // reached 4.
    EXPECT_EQ(Ads("app_open", "request") - firstLoad, 4u);
    EXPECT_EQ(a.countFailed, 4);
    EXPECT_TRUE(Logged("Failed to present the ad (reason: The ad failed to show.) 4"));
    EXPECT_FALSE(a.isShowingAd);
}

}  // namespace
