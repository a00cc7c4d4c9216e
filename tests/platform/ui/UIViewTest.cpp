/*
 * Drives a UIView through animated and instant shows and hides and checks what it reports on the
 * way. A command is seen from three sides: the visibility events given to subscribers, the signal
 * on the Views stream and the "view" trace record. The fixture collects all three, and Steps moves
 * the engine on, since a fade advances only with frames. A test that does not call StartHidden
 * begins with a visible view.
 */
#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/Signals.h"

namespace platform {
namespace {

using V = UIView::Visibility;
constexpr float kDt = 1.0f / 60;
// A quarter second fade plus a frame of slack for float sums landing a hair short.
constexpr int kFadeFrames = 16;

class UIViewTest : public ::testing::Test {
  protected:
    // The members are already built when this body runs, so nothing from creating the object and
    // its view is recorded.
    UIViewTest() {
        trace.Attach();
        view.SetCategory("Menu");
        view.SubscribeVisibilityChanged([this](V v) { events.push_back(v); });
        receiver.SetHandler([this](const Signal& s) {
            if (s.view) commands.push_back(s.view->command);
        });
        receiver.Connect(SignalStream::Views());
    }
    ~UIViewTest() override { trace.Detach(); }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    std::vector<std::string> TracedCommands() const {
        std::vector<std::string> out;
        for (const TraceRecord* r : trace.Select("view")) out.push_back(r->Str("command"));
        return out;
    }

    // Members are built in this order: the object needs the engine and the view needs the object,
    // so both must stay below it.
    Trace trace;
    Engine engine;
    GameObject& object = engine.CreateObject("Panel");
    UIView& view = object.AddComponent<UIView>();
    std::vector<V> events;
    std::vector<ViewCommand> commands;
    SignalReceiver receiver;
};

TEST_F(UIViewTest, AnimatedShowReportsShowingThenVisibleAndRunsOnRealTime) {
    view.StartHidden();
    EXPECT_FALSE(object.activeSelf());
    EXPECT_TRUE(events.empty()) << "scene building announces nothing";
    // Menus must keep animating while the game is paused.
    Time::SetTimeScale(0.0f);

    view.Show();
    EXPECT_TRUE(object.activeSelf());
    EXPECT_TRUE(view.IsVisible());
    EXPECT_EQ(view.alpha(), 0.0f);
    EXPECT_EQ(events, std::vector<V>{V::IsShowing});
    EXPECT_EQ(commands, std::vector<ViewCommand>{ViewCommand::Show}) << "announced at the start";

    Steps(1);
    EXPECT_GT(view.alpha(), 0.0f);
    EXPECT_LT(view.alpha(), 1.0f);
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_EQ(events, (std::vector<V>{V::IsShowing, V::Visible}));

    const auto records = trace.Select("view");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Str("name"), "Panel");
    EXPECT_EQ(records[0]->Str("category"), "Menu");
    EXPECT_EQ(records[0]->Str("command"), "Show");
    EXPECT_EQ(records[0]->Num("visible"), 1.0);
    // The scale is set on Time, not on this fixture's engine, so the test puts it back by hand.
    Time::SetTimeScale(1.0f);
}

TEST_F(UIViewTest, AnimatedHideReportsHidingThenHiddenAndDeactivatesAtTheEnd) {
    view.SetViewName("Shop");
    view.Hide();
    EXPECT_FALSE(view.IsVisible());
    EXPECT_TRUE(object.activeSelf()) << "stays on screen while fading out";
    EXPECT_EQ(events, std::vector<V>{V::IsHiding});

    // 8 of the fade's 15 frames: far enough to be under way, too early for alpha to reach 0 or the
    // object to be switched off.
    Steps(kFadeFrames / 2);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_GT(view.alpha(), 0.0f);
    Steps(kFadeFrames);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 0.0f);
    EXPECT_EQ(events, (std::vector<V>{V::IsHiding, V::Hidden}));
    EXPECT_EQ(TracedCommands(), std::vector<std::string>{"Hide"});
    EXPECT_EQ(trace.Select("view")[0]->Str("name"), "Shop");
}

TEST_F(UIViewTest, InstantFormsArriveAtOnceAndCutFadesShort) {
    view.Hide(true);
    EXPECT_FALSE(object.activeSelf());
    view.Show(true);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 1.0f);
    view.Hide();
    Steps(2);
    // An instant hide during an animated one is no repeat: it ends the fade at once, reports
    // Hidden and is traced as InstantHide.
    view.Hide(true);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 0.0f);
    view.Show();
    Steps(2);
    view.Show(true);
    EXPECT_EQ(view.alpha(), 1.0f);
    // Had the cut fade still been running, these frames would let it write alpha again.
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);

    EXPECT_EQ(events, (std::vector<V>{V::Hidden, V::Visible, V::IsHiding, V::Hidden, V::IsShowing,
                                      V::Visible}));
    EXPECT_EQ(TracedCommands(), (std::vector<std::string>{"InstantHide", "InstantShow", "Hide",
                                                          "InstantHide", "Show", "InstantShow"}));
    EXPECT_EQ(commands.size(), 6u);
}

TEST_F(UIViewTest, ShowDuringHideTurnsAroundAndTheHideNeverDeactivates) {
    view.Hide();
    Steps(kFadeFrames / 2);
    const float mid = view.alpha();
    view.Show();
    EXPECT_EQ(view.alpha(), mid) << "no jump back to 0";
    EXPECT_TRUE(view.IsVisible());
    // 32 frames go well past the point where the abandoned hide would have ended and switched the
    // object off.
    Steps(kFadeFrames * 2);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_EQ(events, (std::vector<V>{V::IsHiding, V::IsShowing, V::Visible}));
    EXPECT_EQ(commands, (std::vector<ViewCommand>{ViewCommand::Hide, ViewCommand::Show}));
}

TEST_F(UIViewTest, RepeatedCommandsAnnounceNothing) {
    // The view starts out visible, so both shows are repeats. The second Hide comes during the
    // fade and the last two after it, which leaves one command and its two events.
    view.Show();
    view.Show(true);
    view.Hide();
    view.Hide();
    Steps(kFadeFrames);
    view.Hide(true);
    view.Hide();
    EXPECT_EQ(events, (std::vector<V>{V::IsHiding, V::Hidden}));
    EXPECT_EQ(TracedCommands(), std::vector<std::string>{"Hide"});

    // Switching the object on directly bypasses the view: it stays hidden until shown.
    object.SetActive(true);
    EXPECT_FALSE(view.IsVisible());
    EXPECT_EQ(view.alpha(), 0.0f);
    view.Show();
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_EQ(events.back(), V::Visible);
}

TEST_F(UIViewTest, SubscribersMayUnsubscribeAndSubscribeDuringDispatch) {
    std::vector<std::string> calls;
    int second = 0;
    int self = 0;
    int late = 0;
    // The ids are captured by reference because they are assigned only after the lambdas are made.
    // On the first event "self" removes itself and "second", which has not run yet and so is
    // skipped, while "late" waits for the next event. The callable must outlive its own removal,
    // as it still uses its captures afterwards.
    self = view.SubscribeVisibilityChanged([&](V) {
        calls.push_back("self");
        view.UnsubscribeVisibilityChanged(self);
        view.UnsubscribeVisibilityChanged(second);
        late = view.SubscribeVisibilityChanged([&](V) { calls.push_back("late"); });
    });
    second = view.SubscribeVisibilityChanged([&](V) { calls.push_back("second"); });
    view.SubscribeVisibilityChanged([&](V) { calls.push_back("third"); });

    // The instant form raises a single event, so a subscriber runs at most once per command here.
    view.Hide(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "third"}));
    calls.clear();
    view.Show(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));

    view.UnsubscribeVisibilityChanged(late);
    calls.clear();
    view.Hide(true);
    EXPECT_EQ(calls, std::vector<std::string>{"third"});
}

TEST_F(UIViewTest, ViewDestroyedMidFadeLeavesNothingRunning) {
    view.Hide();
    // Both `object` and `view` dangle from here on. The frames below would reach the destroyed
    // view if its tween were still active.
    engine.DestroyImmediate(object);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
    Steps(kFadeFrames);
}

}  // namespace
}  // namespace platform
