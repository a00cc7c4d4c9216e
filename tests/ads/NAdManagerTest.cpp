/*
 * Drives the ad manager with the fixture's clock, settings store and ad network, and checks which
 * show calls get through. Each of the two channels has a countdown and a time gate: an unforced
 * call lowers the count, and an ad is shown once the count is below zero and the gate has passed,
 * which reloads the count and moves the gate. Results are read from the manager's fields and from
 * the trace of logs and ad events.
 */
#include "ads/NAdManager.h"

#include "ads/AdsFixture.h"
#include "ads/NGoogleAds.h"

namespace {

class NAdManagerTest : public AdsFixture {
  protected:
    // Show attempts reach the adapter: shown, or not ready and requested again.
    std::size_t Attempts() const {
        return trace.Count("log", {{"msg", "Showing interstitial ad."}}) +
               trace.Count("log", {{"msg", "Interstitial ad is not ready yet."}});
    }
};

TEST_F(NAdManagerTest, ChannelOneCountsDownThenWaitsForTheWallClockGate) {
    NAdManager& m = ReadyAdManager();
    const struct {
        float after;  // seconds of wall clock before the call
        bool shows;
        int count;
    } calls[] = {
        {0, false, 1},   {0, false, 0},     {0, true, 2},     // the third call shows
        {0, false, 1},   {0, false, 0},     {10, false, -1},  // count spent, gate still closed
        {20, false, -2}, {5.9f, false, -3},                   // 35.9 s since the show
        {0.2f, true, 2},                                      // 36.1 s: shows, count reloaded
    };
    int n = 0;
    for (const auto& c : calls) {
        SCOPED_TRACE("call " + std::to_string(++n));
        // After the show on the third call the waits add up to 10 + 20 + 5.9 = 35.9 s, still short
        // of the gate, and 0.2 s more takes the clock past it.
        Seconds(c.after);
        const std::size_t before = Attempts();
        EXPECT_EQ(m.ShowAds(false), c.shows);
        EXPECT_EQ(Attempts() - before, c.shows ? 1u : 0u);
        // The count goes on below zero while the gate is closed, so the first call after it opens
        // shows at once.
        EXPECT_EQ(m.countForAds, c.count);
    }
    EXPECT_TRUE(Logged("ShowAds2")) << "the count before the call, with no separator";
    EXPECT_TRUE(Logged("ShowAds-2"));
    // Channel 2 never moved, and the unpaced show touches neither channel.
    EXPECT_EQ(m.countForAds2, 3);
    EXPECT_EQ(m.nextAdsTime2, platform::DateTime{});
    const platform::DateTime gate = m.nextAdsTime;
    m.ShowAdmodInter();
    EXPECT_EQ(m.countForAds, 2);
    EXPECT_EQ(m.nextAdsTime, gate);
}

TEST_F(NAdManagerTest, ChannelTwoIsIndependentWithItsOwnDefaults) {
    NAdManager& m = ReadyAdManager();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.ShowAds2(false)) << i;
    // The count starts at 3, so the calls before this leave 2, 1 and 0, and the fourth takes it
    // below zero. The reload is 6, which makes later rounds longer than the first.
    EXPECT_TRUE(m.ShowAds2(false));
    EXPECT_EQ(m.countForAds2, 6);
    EXPECT_EQ(m.nextAdsTime2, engine.clock().UtcNow().AddSeconds(60));
    EXPECT_TRUE(Logged("ShowAds2 # 3"));
    EXPECT_EQ(m.countForAds, 2);
    EXPECT_EQ(m.nextAdsTime, platform::DateTime{});
}

TEST_F(NAdManagerTest, ShowAdsTrueShowsAtOnceAndPushesTheGate) {
    NAdManager& m = ReadyAdManager();
    EXPECT_TRUE(m.ShowAds(true));
    EXPECT_EQ(Attempts(), 1u);
    EXPECT_EQ(m.countForAds, 2) << "the count is left alone";
    // The three calls take the count from 2 to 1, 0 and -1, so by the third only the gate holds
    // the ad back.
    EXPECT_FALSE(m.ShowAds(false));
    EXPECT_FALSE(m.ShowAds(false));
    EXPECT_FALSE(m.ShowAds(false)) << "count spent, but the forced show closed the gate";
    Seconds(36.1f);
    EXPECT_TRUE(m.ShowAds(false));
    EXPECT_EQ(Attempts(), 2u);
}

TEST_F(NAdManagerTest, SetAdsSettingChangesLaterShowsOnly) {
    NAdManager& m = ReadyAdManager();
    for (int i = 0; i < 3; ++i) m.ShowAds(false);
    const platform::DateTime gate = m.nextAdsTime;
    m.SetAdsSetting();
    EXPECT_EQ(m.nextAdsTime, gate) << "a gate already set keeps its instant";
    EXPECT_EQ(m.countForAds, 2);
    EXPECT_TRUE(Logged("#########delayTimeSec#########180"));
    EXPECT_TRUE(Logged("#########_countForAds#########5"));
    // 37 s is past the first gate but far short of 180 s, so the show on the third call proves
    // that the old gate still applied.
    Seconds(37.0f);
    EXPECT_FALSE(m.ShowAds(false));
    EXPECT_FALSE(m.ShowAds(false));
    EXPECT_TRUE(m.ShowAds(false));
    // The reload is one less than the setting of 5: four calls leave 3, 2, 1 and 0, and the fifth
    // goes below zero.
    EXPECT_EQ(m.countForAds, 4);
    EXPECT_EQ(m.nextAdsTime, engine.clock().UtcNow().AddSeconds(180));
    m.countForAds = -7;
    m.ResetCountAds();
    EXPECT_EQ(m.countForAds, 4);
}

TEST_F(NAdManagerTest, RemoveAdsSwitchTurnsEveryPathOff) {
    NAdManager& m = ReadyAdManager();
    store.SetInt("isRemoveAds", 1);
    trace.Clear();
    // With ads removed the calls return true though nothing is shown, so a caller cannot take true
    // as proof of an ad.
    EXPECT_TRUE(m.ShowAds(false));
    EXPECT_TRUE(m.ShowAds(true));
    EXPECT_TRUE(m.ShowAds2(false));
    EXPECT_TRUE(m.ShowAds2(true));
    m.ShowAdmodInter();
    m.ShowAdmobBanner();
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    Step(60);
    EXPECT_EQ(m.countForAds, 2);
    EXPECT_EQ(m.countForAds2, 3);
    EXPECT_EQ(m.nextAdsTime, platform::DateTime{});
    EXPECT_EQ(Attempts(), 0u);
    EXPECT_EQ(trace.Count("ad"), 0u) << "no request, no show";
    // ShowAds and ShowAds2 log even when ads are off, and the number in their lines stays the same
    // because no call lowers the count.
    EXPECT_EQ(Logs(), (std::vector<std::string>{"ShowAds2", "ShowAds2", "ShowAds2 # 3",
                                                "ShowAds2 # 3", "ShowAdmobBanner"}));

    // Any other value leaves ads on.
    store.SetInt("isRemoveAds", 2);
    m.ShowAdmodInter();
    EXPECT_EQ(Ads("interstitial", "show"), 1u);
}

TEST_F(NAdManagerTest, StartUpLoadsTheAppOpenAdAfterOneSecondAndTheSdkAfterThree) {
    NAdManager& m = AdManager();
    EXPECT_TRUE(ads.eventsOnMainThread());
    // A second is 60 steps here: 59 + 1 reaches the first second, and 119 + 1 more reaches the
    // third.
    Step(59);
    EXPECT_TRUE(m.isStartApp);
    EXPECT_EQ(Ads("app_open", "request"), 0u);
    Step(1);
    EXPECT_FALSE(m.isStartApp);
    EXPECT_EQ(Ads("app_open", "request"), 1u);
    Step(119);
    EXPECT_EQ(Ads("sdk", "init"), 0u);
    Step(1);
    EXPECT_EQ(Ads("sdk", "init"), 1u);
    Seconds(ads.latency);
    EXPECT_EQ(Ads("interstitial", "request"), 1u) << "requested from the SDK's completion";

    // A second manager brought by a later scene goes away and starts nothing.
    platform::GameObject& dup = engine.CreateObject("NAdManager 2");
    dup.AddComponent<NAdManager>();
    // 200 steps outlast the 180 of start-up, so a surviving duplicate would have requested a
    // second app-open ad by now.
    Step(200);
    EXPECT_EQ(NAdManager::Instance(), &m);
    EXPECT_EQ(engine.FindObject("NAdManager 2"), nullptr);
    EXPECT_EQ(Ads("app_open", "request"), 1u);
}

TEST_F(NAdManagerTest, AReturnFromTheBackgroundOffersTheAppOpenAdAfterTheFirstSecond) {
    AdManager();
    Step(30);
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_TRUE(Logged("OnApplicationPause True"));
    EXPECT_TRUE(Logged("OnApplicationPause False"));
    EXPECT_FALSE(Logged("App Open ShowAdIfAvailable")) << "before the first start-up step";
    Seconds(1.0f + ads.latency);
    engine.SetPaused(true);
    EXPECT_FALSE(Logged("App Open ShowAdIfAvailable")) << "going away offers nothing";
    engine.SetPaused(false);
    EXPECT_TRUE(Logged("App Open ShowAdIfAvailable"));
    EXPECT_EQ(Ads("app_open", "show"), 1u);
}

TEST_F(NAdManagerTest, RewardCallsAlternateAndOnlyStoreTheCallback) {
    NAdManager& m = ReadyAdManager();
    int calls = 0;
    m.SwitchAdsReward([&] { ++calls; });
    EXPECT_TRUE(m.isAltAdsReward);
    // Adding 10 instead of 1 tells the callbacks apart: a total of 11 would mean that both ran.
    m.SwitchAdsReward([&] { calls += 10; });
    EXPECT_FALSE(m.isAltAdsReward);
    ASSERT_TRUE(NGoogleAds::Instance()->callBackReward);
    NGoogleAds::Instance()->callBackReward();
    EXPECT_EQ(calls, 10) << "the second call replaced the first";
    m.TestReward();
    NGoogleAds::Instance()->callBackReward();
    EXPECT_TRUE(Logged("Test Reward call back"));
    EXPECT_EQ(trace.Count("ad", {{"format", "rewarded"}}), 0u);
}

}  // namespace
