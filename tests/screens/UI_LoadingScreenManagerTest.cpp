/*
 * Runs the loading scene by frame count and checks the fade, progress bar, play button and
 * start-up ads against the remote values. The fixture registers the loading scene and a one-object
 * scene, Next, that follows it. A test sets what the fake remote server answers, loads the scene
 * and steps to the moments of interest. The first test runs its four cases on one engine, so each
 * pass removes the services that outlive a scene load before the next pass begins.
 */
#include "screens/UI_LoadingScreenManager.h"

#include "ads/AdsFixture.h"
#include "app/scenes/LoadingScene.h"
#include "platform/ui/UIButton.h"
#include "services/NRemoteConfig.h"

namespace {

class UI_LoadingScreenManagerTest : public AdsFixture {
  protected:
    UI_LoadingScreenManagerTest() {
        settings.interstitialUnitId = kInter;
        settings.bannerUnitId = kBanner;
        settings.appOpenUnitId = kAppOpen;
        engine.RegisterScene(app::kLoadingScene, [this](platform::Engine& e) {
            app::BuildLoadingScene(e, settings, app::RemoteDefaults::BuiltIn(), "Next");
        });
        engine.RegisterScene("Next", [](platform::Engine& e) { e.CreateObject("NextScene"); });
    }
    // Searches anew on each call because every case loads the scene again. The result is
    // dereferenced unchecked, so the loading scene must be loaded first.
    UI_LoadingScreenManager& Screen() const {
        return *engine.FindFirstObjectOfType<UI_LoadingScreenManager>();
    }

    app::ServiceSettings settings;
};

TEST_F(UI_LoadingScreenManagerTest, FadeBarPlayButtonAndTheStartUpAdsByRemoteValue) {
    const struct {
        bool openAdsSplash, interSplash;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("openAdsSplash ") + (c.openAdsSplash ? "true" : "false") +
                     ", interSplash " + (c.interSplash ? "true" : "false"));
        // Set before the load, so the values are in place when the scene starts its services.
        remote.server = {{"openAdsSplash", c.openAdsSplash ? "true" : "false"},
                         {"interSplash", c.interSplash ? "true" : "false"}};
        trace.Clear();
        ASSERT_TRUE(engine.LoadSceneNow(app::kLoadingScene));
        UI_LoadingScreenManager& s = Screen();
        platform::GameObject& play = *s.playBtn.Get();
        EXPECT_FALSE(play.activeSelf());

        Step(31);  // frame 1 starts the screen; its tweens move from frame 2
        // Thirty moving frames at 60 per second are 0.5 s. Out-quad at half time gives 1 - 0.5 *
        // 0.5 = 0.75 of the way, which leaves an alpha of 0.25.
        EXPECT_NEAR(s.fadeScreen->color.a, 0.25f, 0.02f)
            << "half way, on the default out-quad curve";
        EXPECT_EQ(s.fadeScreen->color.r, 0.0f);
        Step(30);
        EXPECT_EQ(s.fadeScreen->color.a, 0.0f);
        // Brings the run to frame 241, which is 240 moving frames or 4 s. That is half of the 8 s
        // bar, and the same curve puts it at 0.75.
        Step(180);
        EXPECT_NEAR(s.progressBar->anchorMax().x, 0.75f, 0.01f);
        Step(239);  // frame 480: 7.983 s of the bar
        EXPECT_FALSE(play.activeSelf());
        EXPECT_FALSE(Logged("App Open ShowAdIfAvailable"));
        // The 480th moving frame completes the 8 s. The button appears, the loading object hides
        // and any app open ad is offered, all within this one frame.
        Step(1);
        EXPECT_EQ(s.progressBar->anchorMax(), (platform::Vec2{1, 1}));
        EXPECT_TRUE(play.activeSelf());
        EXPECT_FALSE(s.loadObject->activeSelf());
        EXPECT_EQ(trace.Count("log", {{"msg", "App Open ShowAdIfAvailable"}}),
                  c.openAdsSplash ? 1u : 0u);
        EXPECT_EQ(Ads("app_open", "show"), c.openAdsSplash ? 1u : 0u);
        // With the ad closed, another second of frames gives a repeated offer the chance to show
        // up in the count.
        ads.CloseFullScreen();
        Step(60);
        EXPECT_EQ(trace.Count("log", {{"msg", "App Open ShowAdIfAvailable"}}),
                  c.openAdsSplash ? 1u : 0u)
            << "offered exactly once";

        // Counted on both sides of the click with no step between, so the interstitial has to be
        // shown by the click itself.
        const std::size_t shows = Ads("interstitial", "show");
        ASSERT_TRUE(play.GetComponent<platform::UIButton>()->Click());
        EXPECT_EQ(Ads("interstitial", "show") - shows, c.interSplash ? 1u : 0u);
        EXPECT_EQ(NAdManager::Instance()->countForAds, 2) << "the play button's show is unpaced";
        Step(1);
        EXPECT_NE(engine.FindObject("NextScene"), nullptr) << "loaded at the end of that frame";
        EXPECT_NE(NAdManager::Instance(), nullptr) << "the services survive the load";
        ads.CloseFullScreen();
        Step(1);
        // Fresh services for the next case.
        engine.DestroyImmediate(NAdManager::Instance()->gameObject());
        for (const char* name : {"NRemoteConfig", "NGoogleAds"})
            if (platform::GameObject* o = engine.FindObject(name)) engine.DestroyImmediate(*o);
        // This state is cleared through its own static call, separately from the objects destroyed
        // above.
        AppOpenAdManager::Reset();
    }
}

}  // namespace

namespace {

// The defaults handed to the scene (its data file) are the ones registered with the service.
TEST_F(UI_LoadingScreenManagerTest, RegistersTheRemoteDefaultsItIsGiven) {
    const app::RemoteDefaults::Defaults defaults = {
        {"removeCoin", "5"}, {"openAdsSplash", "false"}, {"interSplash", "true"}};
    engine.RegisterScene("LoadingWithDefaults", [&](platform::Engine& e) {
        app::BuildLoadingScene(e, settings, defaults, "Next");
    });
    remote.failNext = true;  // offline: the defaults stay in effect
    ASSERT_TRUE(engine.LoadSceneNow("LoadingWithDefaults"));
    EXPECT_EQ(NAdManager::Instance()->adMobAppOpenID, kAppOpen);
    // Just past the 8 s bar, so the moment for offering the app open ad has gone by and its
    // absence from the log means something.
    Seconds(8.1f);
    EXPECT_EQ(NRemoteConfig::GetValueString("removeCoin"), "5");
    EXPECT_TRUE(NRemoteConfig::GetValueBool("interSplash"));
    EXPECT_FALSE(Logged("App Open ShowAdIfAvailable")) << "openAdsSplash is false here";
}

}  // namespace
