/*
 * Checks interstitials and banners against the fixture's ad network, whose fill, show failures,
 * latency and paid values the tests set. An interstitial is requested once the SDK has started,
 * held when it loads, shown on demand and asked for again when it closes. Requests are answered
 * after the latency, so tests wait slightly longer than that before they look for a result. What
 * the calls did is read back from the trace, as counts of ad events or as log lines in order.
 */
#include "ads/NGoogleAds.h"

#include "ads/AdsFixture.h"

namespace {

class NGoogleAdsTest : public AdsFixture {};

TEST_F(NGoogleAdsTest, ShowBeforeAnythingLoadedRequestsAndShowsNothing) {
    // Only the manager is created and no time passes, so the SDK has not started and the request
    // below is the first.
    AdManager();
    NGoogleAds* g = NGoogleAds::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->gameObject().name(), "NGoogleAds");
    g->ShowInterstitial();
    EXPECT_FALSE(g->isInterShow);
    EXPECT_EQ(Ads("interstitial", "request"), 1u);
    EXPECT_EQ(Ads("interstitial", "show"), 0u);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"Loading the interstitial ad.",
                                                "Interstitial ad is not ready yet."}));
    EXPECT_EQ(trace.Select("log", {{"msg", "Interstitial ad is not ready yet."}})[0]->Str("level"),
              "error");
}

TEST_F(NGoogleAdsTest, IsInterShowLastsOneSecondFromEachShowCall) {
    ReadyAdManager();
    NGoogleAds* g = NGoogleAds::Instance();
    ASSERT_TRUE(g->interstitial);
    g->ShowInterstitial();
    EXPECT_TRUE(g->isInterShow);
    Step(59);
    EXPECT_TRUE(g->isInterShow);
    Step(1);
    EXPECT_FALSE(g->isInterShow) << "cleared while the ad is still on screen";
    EXPECT_TRUE(ads.IsShowingFullScreen());

    // Each call starts its own clearing routine; a later one does not extend an earlier one.
    ads.CloseFullScreen();
    // The close has asked for the next ad; without this wait the show call would find none loaded.
    Seconds(ads.latency + 0.1f);
    // Counted in steps from this show, its own routine clears the flag at 60. The routine started
    // by hand at step 30 runs out at 90, so the flag set again at 60 is cleared a second time.
    g->ShowInterstitial();
    Step(30);
    g->isInterShow = true;  // as the permission request sets it
    g->DoDelayActionCloseAds(1.0f);
    Step(30);
    EXPECT_FALSE(g->isInterShow) << "cleared by the show's own routine";
    g->isInterShow = true;
    Step(30);
    EXPECT_FALSE(g->isInterShow) << "and again by the second one";
}

// A show call while one is on screen reloads; neither the reload nor its answer may take the
// ad on screen away or lose its close, which asks for the next one.
TEST_F(NGoogleAdsTest, AnInterstitialOnScreenOutlivesAReloadAndItsAnswer) {
    ReadyAdManager();
    NGoogleAds* g = NGoogleAds::Instance();
    g->ShowInterstitial();
    Step(1);
    g->ShowInterstitial();
    EXPECT_TRUE(ads.IsShowingFullScreen()) << "not cut short by the reload";
    // The reload's answer arrives during this wait, while the first ad is still open, and is held
    // as the next ad.
    Seconds(ads.latency + 0.1f);
    ASSERT_TRUE(g->interstitial) << "the reload answered";
    EXPECT_TRUE(ads.IsShowingFullScreen());

    // Taken after the reload, so the difference below counts the close's request alone.
    const std::size_t requests = Ads("interstitial", "request");
    ads.CloseFullScreen();
    Step(1);
    EXPECT_EQ(Ads("interstitial", "closed"), 1u);
    EXPECT_TRUE(Logged("HandleInterstitialClosed event received"));
    EXPECT_EQ(Ads("interstitial", "request"), requests + 1) << "the close asks for the next";
}

TEST_F(NGoogleAdsTest, InitialisationLogsAdaptersSetsConsentAndRequestsAnInterstitial) {
    ReadyAdManager();
    const std::vector<std::string> logs = Logs();
    // An adapter that is not ready does not stop the start: the load still follows, and partner 5
    // gets its consent value too.
    const std::vector<std::string> expected = {"Adapter: MobileAds is initialized.",
                                               "Adapter: Partner1 is initialized.",
                                               "Adapter: Partner2 is initialized.",
                                               "Adapter: Partner3 is initialized.",
                                               "Adapter: Partner4 is initialized.",
                                               "Adapter: Partner5 not ready.",
                                               "Google Initialize",
                                               "Loading the interstitial ad."};
    // Other lines may be logged first, so the comparison begins at the first adapter line and
    // needs all eight lines to follow one another without a gap.
    const auto first = std::find(logs.begin(), logs.end(), expected.front());
    ASSERT_NE(first, logs.end());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())),
              expected);
    std::vector<std::string> consent;
    for (const auto* r : trace.Select("ad_consent"))
        consent.push_back(std::to_string(static_cast<int>(r->Num("partner"))) + " " +
                          r->Str("key") + "=" + r->Str("value"));
    EXPECT_EQ(consent, (std::vector<std::string>{
                           "1 gdprConsent=true", "1 gdprConsentString=hpOQHALfdycdqTjcvtb",
                           "2 hasUserConsent=true", "3 consent=true", "4 gdpr.consent=true",
                           "4 privacy.consent=true",
                           "5 gdprConsentObject={\"gdpr_consent_available\":\"true\",\"gdpr\":"
                           "\"1\"}"}));
}

TEST_F(NGoogleAdsTest, TheBannerBlockIsCapturedWhenTheSdkStarts) {
    for (const bool removedAtStart : {false, true}) {
        SCOPED_TRACE(removedAtStart ? "removed at start" : "ads at start");
        // The store must be set before the manager starts, because RequestBanner goes by the value
        // captured then.
        store.SetInt("isRemoveAds", removedAtStart ? 1 : 0);
        NAdManager& m = ReadyAdManager();
        EXPECT_EQ(NGoogleAds::Instance()->disableBanner, removedAtStart);
        EXPECT_EQ(Ads("interstitial", "request") > 0, true) << "requested even without ads";
        // The switch changes afterwards; the block stays as it was captured.
        store.SetInt("isRemoveAds", removedAtStart ? 0 : 1);
        // Earlier requests may already be in the trace, so this one is measured as a difference.
        const std::size_t before = Ads("banner", "request");
        NGoogleAds::Instance()->RequestBanner();
        EXPECT_EQ(Ads("banner", "request") - before, removedAtStart ? 0u : 1u);
        // Both objects must go, or the second pass would meet the first pass's instances and the
        // value they captured.
        engine.DestroyImmediate(m.gameObject());
        engine.DestroyImmediate(NGoogleAds::Instance()->gameObject());
        store.DeleteAll();
    }
}

TEST_F(NGoogleAdsTest, EachBannerRequestReplacesTheBanner) {
    NAdManager& m = ReadyAdManager();
    m.ShowAdmobBanner();
    Seconds(ads.latency + 0.1f);
    EXPECT_NE(engine.FindObject("AdBanner"), nullptr);
    m.ShowAdmobBanner();
    // No time has passed since the call: the old banner is destroyed when the new one is
    // requested, not when it has loaded.
    EXPECT_EQ(Ads("banner", "destroyed"), 1u);
    Seconds(ads.latency + 0.1f);
    EXPECT_EQ(Ads("banner", "loaded"), 2u);
    m.HideAdmobBanner();
    EXPECT_EQ(engine.FindObject("AdBanner"), nullptr);
    m.ShowOldBanner();
    // The banner is back without a wait for the latency, so showing it again does not depend on a
    // new load.
    EXPECT_NE(engine.FindObject("AdBanner"), nullptr);

    ads.fill = false;
    m.ShowAdmobBanner();
    Seconds(ads.latency + 0.1f);
    EXPECT_TRUE(Logged("Banner HandleFailedToReceiveAd event received with message: No fill."));
}

TEST_F(NGoogleAdsTest, PaidEventsSendTheirEventsInOrderWithTheAdValue) {
    ads.interstitialValue = {1500, "USD", platform::AdPrecision::Precise};
    ads.bannerValue = {70, "THB", platform::AdPrecision::PublisherProvided};
    NAdManager& m = ReadyAdManager();
    trace.Clear();
    m.ShowAdmodInter();
    Step(2);
    // The click event goes out before the paid one. The value field repeats the micros undivided:
    // 1500 stays 1500.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "pelvax_inter_click {}",
                            "paid_ad_impression "
                            "{\"valueMicros\":1500,\"currency\":\"USD\",\"precision\":\"Precise\","
                            "\"value\":1500}"}));
    trace.Clear();
    m.ShowAdmobBanner();
    Seconds(ads.latency + 0.1f);
    // For a banner the paid event comes alone, with no click event before it.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "paid_ad_impression {\"valueMicros\":70,\"currency\":\"THB\","
                            "\"precision\":\"PublisherProvided\",\"value\":70}"}));
}

TEST_F(NGoogleAdsTest, ShowFailuresReloadFourTimesInARowUntilAnAdOpens) {
    NAdManager& m = ReadyAdManager();
    ads.showFail = true;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        m.ShowAdmodInter();
        Seconds(ads.latency + 0.1f);
    }
    // Each failure's reload is held, so the next show call fails again.
    EXPECT_EQ(Ads("interstitial", "show_failed"), 6u);
    // The counter stops at 4 although six shows failed, and this limit is what ends the reloading
    // until an ad opens.
    EXPECT_EQ(NGoogleAds::Instance()->countInterLoadFailed, 4);
    EXPECT_TRUE(
        Logged("HandleInterstitialFailedToLoad event received with message: The ad "
               "failed to show.3"));
    EXPECT_TRUE(
        Logged("HandleInterstitialFailedToLoad event received with message: The ad "
               "failed to show.4"));
    const std::size_t requests = Ads("interstitial", "request");
    // Five loads serve six failed shows: the fifth and sixth failures bring no reload, so the
    // sixth call tries the ad that is still held.
    EXPECT_EQ(requests, 1u + 4u) << "the first load and four reloads";
    ads.showFail = false;
    m.ShowAdmodInter();
    Step(2);
    EXPECT_EQ(NGoogleAds::Instance()->countInterLoadFailed, 0) << "reset by an opened ad";
    ads.CloseFullScreen();
    Step(2);
    EXPECT_EQ(Ads("interstitial", "request"), requests + 1) << "the next one after a close";
    EXPECT_TRUE(Logged("HandleInterstitialClosed event received"));
}

TEST_F(NGoogleAdsTest, AFailedLoadLogsAnErrorAndDoesNotRetry) {
    ads.fill = false;
    ReadyAdManager();
    // Five more seconds give a retry time to appear in the trace.
    Seconds(5.0f);
    EXPECT_EQ(Ads("interstitial", "request"), 1u);
    EXPECT_EQ(trace.Count("log", {{"level", "error"},
                                  {"msg",
                                   "interstitial ad failed to load an ad with error : No "
                                   "fill."}}),
              1u);
    EXPECT_FALSE(NGoogleAds::Instance()->interstitial);
}

}  // namespace
