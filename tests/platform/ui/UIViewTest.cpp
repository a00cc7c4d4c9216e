#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

constexpr float kDt = 1.0f / 60;
// A quarter second fade plus a frame of slack for float sums landing a hair short.
constexpr int kFadeFrames = 16;

class UIViewTest : public ::testing::Test {
  protected:
    UIViewTest() {
        trace.Attach();
        view.SubscribeVisibleChanged([this](bool v) { events.push_back(v); });
    }
    ~UIViewTest() override { trace.Detach(); }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    std::vector<bool> TracedVisibility() const {
        std::vector<bool> out;
        for (const TraceRecord* r : trace.Select("view")) out.push_back(r->Num("visible") != 0);
        return out;
    }

    Trace trace;
    Engine engine;
    GameObject& object = engine.CreateObject("Panel");
    UIView& view = object.AddComponent<UIView>();
    std::vector<bool> events;
};

TEST_F(UIViewTest, AnimatedShowActivatesAtOnceAndFadesInOnRealTime) {
    view.Hide(true);
    events.clear();
    trace.Clear();
    // Menus must keep animating while the game is paused.
    Time::SetTimeScale(0.0f);

    view.Show();
    EXPECT_TRUE(object.activeSelf());
    EXPECT_TRUE(view.IsVisible());
    EXPECT_EQ(view.alpha(), 0.0f);
    EXPECT_EQ(events, std::vector<bool>{true}) << "fires when the show starts";

    Steps(1);
    EXPECT_GT(view.alpha(), 0.0f);
    EXPECT_LT(view.alpha(), 1.0f);
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_EQ(events.size(), 1u);

    const auto records = trace.Select("view");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Str("name"), "Panel");
    EXPECT_EQ(records[0]->Num("visible"), 1.0);
}

TEST_F(UIViewTest, AnimatedHideReportsAtOnceAndDeactivatesWhenTheFadeEnds) {
    view.SetViewName("Shop");
    view.Hide();
    EXPECT_FALSE(view.IsVisible());
    EXPECT_TRUE(object.activeSelf()) << "stays on screen while fading out";
    EXPECT_EQ(events, std::vector<bool>{false});

    Steps(kFadeFrames / 2);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_GT(view.alpha(), 0.0f);
    EXPECT_LT(view.alpha(), 1.0f);
    Steps(kFadeFrames);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 0.0f);
    EXPECT_EQ(events.size(), 1u);

    const auto records = trace.Select("view");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Str("name"), "Shop");
    EXPECT_EQ(records[0]->Num("visible"), 0.0);
}

TEST_F(UIViewTest, InstantFormsSetAlphaAndActiveFlagAtOnce) {
    view.Hide(true);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 0.0f);
    view.Show(true);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 1.0f);
    // An instant form also cuts short a fade already running.
    view.Hide();
    Steps(2);
    view.Hide(true);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 0.0f);
    view.Show();
    Steps(2);
    view.Show(true);
    EXPECT_EQ(view.alpha(), 1.0f);
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_TRUE(object.activeSelf());

    EXPECT_EQ(events, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(TracedVisibility(), events);
}

TEST_F(UIViewTest, ShowDuringHideTurnsAroundAndTheHideNeverDeactivates) {
    view.Hide();
    Steps(kFadeFrames / 2);
    const float mid = view.alpha();
    view.Show();
    EXPECT_EQ(view.alpha(), mid) << "no jump back to 0";
    EXPECT_TRUE(view.IsVisible());
    Steps(kFadeFrames * 2);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

TEST_F(UIViewTest, EventsFireOnlyWhenVisibilityChanges) {
    view.Show();
    view.Show(true);
    view.Hide();
    view.Hide();
    Steps(kFadeFrames);
    view.Hide(true);
    view.Hide();
    EXPECT_EQ(events, std::vector<bool>{false});
    EXPECT_EQ(TracedVisibility(), events);

    // Switching the object on directly bypasses the view: it stays hidden until shown.
    object.SetActive(true);
    EXPECT_FALSE(view.IsVisible());
    EXPECT_EQ(view.alpha(), 0.0f);
    view.Show();
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);
}

TEST_F(UIViewTest, SubscribersMayUnsubscribeAndSubscribeDuringDispatch) {
    std::vector<std::string> calls;
    int second = 0;
    int self = 0;
    int late = 0;
    self = view.SubscribeVisibleChanged([&](bool) {
        calls.push_back("self");
        view.UnsubscribeVisibleChanged(self);
        view.UnsubscribeVisibleChanged(second);
        late = view.SubscribeVisibleChanged([&](bool) { calls.push_back("late"); });
    });
    second = view.SubscribeVisibleChanged([&](bool) { calls.push_back("second"); });
    view.SubscribeVisibleChanged([&](bool) { calls.push_back("third"); });

    view.Hide(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "third"}));
    calls.clear();
    view.Show(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
    EXPECT_EQ(events, (std::vector<bool>{false, true}));

    view.UnsubscribeVisibleChanged(late);
    calls.clear();
    view.Hide(true);
    EXPECT_EQ(calls, std::vector<std::string>{"third"});
}

TEST_F(UIViewTest, ViewDestroyedMidFadeLeavesNothingRunning) {
    view.Hide();
    engine.DestroyImmediate(object);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
    Steps(kFadeFrames);
}

}  // namespace
}  // namespace platform
