// The app's small widgets: button pulses and locks, popups, the frame-rate meter, the
// platform switch, the remove-ads holder and the promo side bar.
#include "ads/AdsFixture.h"
#include "ads/NIsRemoveAds.h"
#include "ads/NNewGame.h"
#include "platform/core/Time.h"
#include "platform/core/TweenEngine.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIButton.h"
#include "widgets/NButton.h"
#include "widgets/NButtonAnimation.h"
#include "widgets/NCheckOSDisable.h"
#include "widgets/NFPS.h"
#include "widgets/NPopup.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Adds helpers for objects that carry a button. ButtonOf dereferences the component without a
// check, so pass it only objects made by ButtonObject.
class WidgetsTest : public AdsFixture {
  protected:
    GameObject& ButtonObject(const char* name) {
        GameObject& o = engine.CreateObject(name);
        o.AddComponent<platform::UIButton>();
        return o;
    }
    static platform::UIButton& ButtonOf(GameObject& o) {
        return *o.GetComponent<platform::UIButton>();
    }
};

TEST_F(WidgetsTest, NButtonPulsesToScaleOneAndLogsEachClick) {
    // The pulse ends at scale 1 whatever the start: from 2 the click drops it to 1.6 at once, then
    // it settles at 1. Without the pulse the object stays at 2.
    const struct {
        bool isTween;
        Vec3 start;
    } cases[] = {{true, {1, 1, 1}}, {true, {2, 2, 2}}, {false, {2, 2, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isTween ? "pulse" : "no pulse");
        // Each pass expects exactly one Click2 line, so the lines of the pass before must go
        // first.
        trace.Clear();
        GameObject& o = ButtonObject("Button");
        o.transform().localScale = c.start;
        o.AddComponent<NButton>().isTween = c.isTween;
        Step(1);
        ASSERT_TRUE(ButtonOf(o).Click());
        if (c.isTween) {
            EXPECT_NEAR(o.transform().localScale.x, c.start.x * 0.8f, 1e-6);
        }
        Step(15);  // the grow step, part way
        // From a start of 1 the scale goes from 0.8 to above 1 before it settles, so the pulse
        // overshoots its end value.
        if (c.isTween) {
            EXPECT_GT(o.transform().localScale.x, 1.0f);
        }
        Step(30);
        const Vec3 end = c.isTween ? Vec3{1, 1, 1} : c.start;
        EXPECT_EQ(o.transform().localScale, end);
        EXPECT_EQ(Logs(), std::vector<std::string>{"Click2"});
        engine.DestroyImmediate(o);
    }
}

// Two independent locks: Lock and Unlock decide whether the button takes clicks, while isLock only
// decides what CheckLock answers.
TEST_F(WidgetsTest, NButtonLockIsSeparateFromItsLockFlag) {
    GameObject& o = ButtonObject("Button");
    NButton& b = o.AddComponent<NButton>();
    Step(1);
    b.Lock();
    EXPECT_FALSE(ButtonOf(o).Click());
    EXPECT_FALSE(b.CheckLock()) << "Lock leaves isLock alone";
    b.Unlock();
    b.isLock = true;
    EXPECT_TRUE(ButtonOf(o).Click()) << "the flag alone does not block clicks";
    int called = 0;
    // CheckLock runs the callback only while isLock is set, and the callback may be left out. That
    // is why the count stays at 1 through the next two calls.
    EXPECT_TRUE(b.CheckLock([&] { ++called; }));
    EXPECT_TRUE(b.CheckLock());
    EXPECT_EQ(called, 1);
    b.isLock = false;
    EXPECT_FALSE(b.CheckLock([&] { ++called; }));
    EXPECT_EQ(called, 1);
}

TEST_F(WidgetsTest, NButtonAnimationPulsesOnlyWithAButton) {
    GameObject& o = ButtonObject("Pulse");
    o.AddComponent<NButtonAnimation>();
    GameObject& bare = engine.CreateObject("Bare");
    bare.AddComponent<NButtonAnimation>();
    Step(1);
    ButtonOf(o).Click();
    Step(6);
    // The pulse peaks at 1.2 by the sixth step after the click and is back at 1 by the thirteenth.
    // It also sets z to 0, while the object without a button keeps its z of 1.
    EXPECT_EQ(o.transform().localScale, (Vec3{1.2f, 1.2f, 0.0f}));
    Step(7);
    EXPECT_EQ(o.transform().localScale, (Vec3{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(bare.transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(platform::TweenEngine::Current()->ActiveCount(), 0);
}

TEST_F(WidgetsTest, NPopupRequestsTheBannerThenOpens) {
    ReadyAdManager();
    for (const bool withEvent : {false, true}) {
        SCOPED_TRACE(withEvent ? "with popupOpen" : "without popupOpen");
        trace.Clear();
        GameObject& o = engine.CreateObject("Popup");
        NPopup& p = o.AddComponent<NPopup>();
        p.animator = o.AddComponent<platform::Animator>();
        std::vector<std::string> order;
        // popupOpen is optional: Show must reach the animator and request the banner with or
        // without it.
        if (withEvent) p.popupOpen = [&] { order.push_back("popupOpen"); };
        p.Show();
        EXPECT_EQ(p.animator->currentState(), "Show");
        EXPECT_EQ(Ads("banner", "request"), 1u);
        EXPECT_EQ(order.size(), withEvent ? 1u : 0u);
        p.Hide();
        EXPECT_EQ(p.animator->currentState(), "Hide");
        // One entry for Show and one for Hide; clearing the trace at the top of the pass keeps
        // this count from growing.
        EXPECT_EQ(trace.Count("animator"), 2u);
        engine.DestroyImmediate(o);
    }
}

TEST_F(WidgetsTest, NFPSSmoothsTheRateAndAveragesEveryTenSeconds) {
    GameObject& o = engine.CreateObject("FPS");
    NFPS& fps = o.AddComponent<NFPS>();
    fps.t_fps = o.AddComponent<platform::Label>();
    fps.t_avg_fps = engine.CreateObject("Avg").AddComponent<platform::Label>();
    Step(1);  // starts and reads once
    EXPECT_EQ(fps.t_fps->text(), "FPS : 600") << "ten times the true rate at first";
    // A step is a sixtieth of a second. With the first step this makes 1199, just short of the
    // 1200 in 20 s; the next two steps cross that mark.
    Step(60 * 20 - 2);
    EXPECT_EQ(fps.t_avg_fps->text(), "") << "no average before 20 s";
    Step(2);
    EXPECT_EQ(fps.t_fps->text(), "FPS : 60");
    const std::string avg = fps.t_avg_fps->text();
    ASSERT_TRUE(avg.starts_with("AVG : ")) << avg;
    EXPECT_GT(std::stoi(avg.substr(6)), 60) << "the first readings are high";
    EXPECT_FLOAT_EQ(fps.avgTimeFps, 10.0f);

    // Time stopped: the current rate still updates, no new average comes.
    platform::Time::SetTimeScale(0.0f);
    // An empty label shows up any new average, and the 15 s that follow are longer than the
    // ten-second interval.
    fps.t_avg_fps->SetText("");
    Step(60 * 15);
    EXPECT_EQ(fps.t_avg_fps->text(), "");
    EXPECT_EQ(fps.t_fps->text(), "FPS : 60");
    platform::Time::SetTimeScale(1.0f);

    // Rounds to the nearest whole number with halves going away from zero, so 59.5 gives 60 and
    // -0.5 gives -1. A result of zero gives an empty string, not "0".
    const struct {
        float v;
        const char* text;
    } formats[] = {{0.4f, ""}, {0.5f, "1"}, {59.5f, "60"}, {61.49f, "61"}, {-0.5f, "-1"}};
    for (const auto& f : formats) EXPECT_EQ(NFPS::FormatWhole(f.v), f.text) << f.v;
}

TEST_F(WidgetsTest, NCheckOSDisableActsOnAndroidOnly) {
    const struct {
        bool ios, android, active;
    } cases[] = {{false, false, true}, {true, false, true}, {false, true, false}};
    for (const auto& c : cases) {
        GameObject& o = engine.CreateObject("Platform");
        auto& check = o.AddComponent<NCheckOSDisable>();
        EXPECT_TRUE(o.activeSelf()) << "acts at creation, which was just now";
        // On an active object the component acts as soon as it is added, before its flags can be
        // set. This one is inactive until both flags are in place, so that activation applies
        // them.
        GameObject& later = engine.CreateObject("Later");
        later.SetActive(false);
        auto& k = later.AddComponent<NCheckOSDisable>();
        k.isDisableIOS = c.ios;
        k.isDisableAndriod = c.android;
        later.SetActive(true);
        Step(2);
        EXPECT_EQ(later.activeSelf(), c.active);
        (void)check;
        engine.DestroyImmediate(o);
        engine.DestroyImmediate(later);
    }
}

// Only a stored value of exactly 1 under the component's own key hides the object; missing, 0 and
// 2 leave it shown.
TEST_F(WidgetsTest, NIsRemoveAdsHidesItsObjectOnceAtStart) {
    const struct {
        const char* key;
        int stored;  // -1: missing
        bool active;
    } cases[] = {{"isRemoveAds", -1, true},
                 {"isRemoveAds", 0, true},
                 {"isRemoveAds", 1, false},
                 {"isRemoveAds", 2, true},
                 {"vip", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        store.DeleteAll();
        if (c.stored >= 0) store.SetInt(c.key, c.stored);
        GameObject& o = engine.CreateObject("AdPiece");
        o.AddComponent<NIsRemoveAds>().key = c.key;
        Step(1);
        EXPECT_EQ(o.activeSelf(), c.active);
        // Stores the value that would call for the opposite state: 1 if the object is still shown,
        // 0 if it was hidden.
        store.SetInt(c.key, c.active ? 1 : 0);
        Step(1);
        EXPECT_EQ(o.activeSelf(), c.active) << "a later change does nothing";
        engine.DestroyImmediate(o);
    }
}

TEST_F(WidgetsTest, TheSideBarParksAndResetsOnlyTheButtonPulses) {
    // Parking moves x to minus twice its value, keeps y and clears z: (120, 40, 7) becomes (-240,
    // 40, 0). An x of 0 stays at 0.
    for (const float x : {120.0f, 0.0f}) {
        GameObject& bar = engine.CreateObject("SideBar");
        bar.transform().localPosition = {x, 40.0f, 7.0f};
        bar.AddComponent<NNewGame>();
        Step(1);
        EXPECT_EQ(bar.transform().localPosition, (Vec3{-2.0f * x, 40.0f, 0.0f}));
        EXPECT_EQ(NNewGame::Instance(), bar.GetComponent<NNewGame>());
        EXPECT_FALSE(NNewGame::Instance()->ShowSideBar(true));
        // The old bar must be gone before the next pass, which expects Instance to return the new
        // one.
        engine.DestroyImmediate(bar);
    }

    GameObject& o = ButtonObject("Button");
    o.AddComponent<NButton>();
    GameObject& bar = engine.CreateObject("SideBar");
    NNewGame& side = bar.AddComponent<NNewGame>();
    float other = 0.0f;
    // A tween that belongs to no button, running for one second beside the pulse. By the last
    // check about 36 steps, or 0.6 s, have passed, so it is beyond halfway only if ShowNetwork
    // left it alone.
    platform::TweenEngine::Current()->To(0.0f, 1.0f, 1.0f, [&](float v) { other = v; });
    Step(1);
    ButtonOf(o).Click();
    // Five steps leave the pulse unfinished, so a scale that holds still afterwards can only mean
    // that it was stopped.
    Step(5);
    const Vec3 reached = o.transform().localScale;
    side.ShowNetwork();
    Step(30);
    EXPECT_EQ(o.transform().localScale, reached) << "the pulse stopped where it was";
    EXPECT_GT(other, 0.5f) << "other tweens run on";
}

}  // namespace
