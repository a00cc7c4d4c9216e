/*
 * Checks the small widgets one by one: what a button click runs and in which order, when labels
 * and sliders leave a trace, how the animator's clock moves and what a scroll records. A test adds
 * the component it needs to the "Play" object under "Menu" and reads the outcome from the
 * component or from the trace, which is attached for the whole test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIButton.h"

namespace platform {
namespace {

constexpr float kDt = 1.0f / 60;

class UIWidgetsTest : public ::testing::Test {
  protected:
    UIWidgetsTest() { trace.Attach(); }
    ~UIWidgetsTest() override { trace.Detach(); }

    // Keep this order: `object` is created under `menu`, and both come from `engine`.
    Trace trace;
    Engine engine;
    GameObject& menu = engine.CreateObject("Menu");
    GameObject& object = engine.CreateObject("Play", &menu);
};

TEST_F(UIWidgetsTest, AClickRunsTheBehaviourListenersInOrderThenOnClick) {
    UIButton& button = object.AddComponent<UIButton>();
    // With false the call only looks the behaviour up and may return null; with true it creates
    // one on first use and returns the same one afterwards.
    EXPECT_EQ(button.PointerClick(false), nullptr);
    UIButton::Behaviour* behaviour = button.PointerClick(true);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(button.PointerClick(true), behaviour);

    std::vector<std::string> calls;
    // Added before the behaviour's listeners but expected to run after them, so the order does not
    // come from who registered first.
    button.onClick.push_back([&] { calls.push_back("onClick"); });
    behaviour->Subscribe([&] { calls.push_back("first"); });
    behaviour->Subscribe([&] { calls.push_back("second"); });

    EXPECT_TRUE(button.Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "onClick"}));
    const auto clicks = trace.Select("click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]->Str("object"), "Play");
}

TEST_F(UIWidgetsTest, AButtonThatCannotBeClickedTriggersNothing) {
    struct Case {
        const char* why;
        bool interactable, enabled, parentActive;
    };
    const Case cases[] = {
        {"not interactable", false, true, true},
        {"disabled", true, false, true},
        {"parent inactive", true, true, false},
    };
    // Each row turns off one of the three conditions and leaves the others on, so each must block
    // the click by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        UIButton& button = engine.CreateObject(c.why, &menu).AddComponent<UIButton>();
        int runs = 0;
        button.PointerClick(true)->Subscribe([&] { ++runs; });
        button.onClick.push_back([&] { ++runs; });
        button.interactable = c.interactable;
        button.SetEnabled(c.enabled);
        menu.SetActive(c.parentActive);

        EXPECT_FALSE(button.Click());
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(trace.Count("click"), 0u);
        // The menu is shared by all the cases, so it is switched back on for the next one.
        menu.SetActive(true);
    }
}

TEST_F(UIWidgetsTest, ListenersMayUnsubscribeAndSubscribeWhileTriggered) {
    UIButton::Behaviour b;
    std::vector<std::string> calls;
    int self = 0;
    int third = 0;
    b.Subscribe([&] { calls.push_back("a"); });
    self = b.Subscribe([&] {
        calls.push_back("self");
        b.Unsubscribe(self);  // the running listener goes away mid-call
    });
    b.Subscribe([&] {
        calls.push_back("dropper");
        b.Unsubscribe(third);
        b.Subscribe([&] { calls.push_back("late"); });
    });
    third = b.Subscribe([&] { calls.push_back("third"); });

    // Four listeners, less "self" and "third", plus "late", leaves three.
    b.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self", "dropper"}))
        << "removed listeners do not run, added ones wait for the next trigger";
    EXPECT_EQ(b.listenerCount(), 3u);

    // "dropper" runs again: its id for "third" is already gone, so that removal changes nothing,
    // and it adds another "late", which makes four.
    calls.clear();
    b.Trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "dropper", "late"}));
    EXPECT_EQ(b.listenerCount(), 4u);
}

TEST_F(UIWidgetsTest, AHandlerMayRebindOnClickWhileRunning) {
    UIButton& button = object.AddComponent<UIButton>();
    std::vector<int> calls;
    // clear() removes the handler that is running, yet it goes on using its captures, so Click
    // must keep the callable alive until it returns. The first click records 1 and the new size,
    // 1; the replacement runs only on the second and records 2.
    button.onClick.push_back([&] {
        calls.push_back(1);
        button.onClick.clear();
        button.onClick.push_back([&] { calls.push_back(2); });
        calls.push_back(static_cast<int>(button.onClick.size()));
    });
    EXPECT_TRUE(button.Click());
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
}

TEST_F(UIWidgetsTest, LabelAndSliderTraceOnlyChanges) {
    Label& label = object.AddComponent<Label>();
    for (const char* t : {"Ammo 6", "Ammo 6", "Ammo 5"}) label.SetText(t);
    const auto texts = trace.Select("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->Str("object"), "Play");
    EXPECT_EQ(texts[1]->Str("text"), "Ammo 5");

    Slider& slider = object.AddComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = 2.0f;
    struct Case {
        float set, want;
        bool traced;
    };
    // The rows build on each other, as each starts from the value the last one left. What counts
    // as a change is the clamped value: 9 becomes 2 and is traced, then 3 also becomes 2 and is
    // not.
    const Case cases[] = {
        {1.5f, 1.5f, true},  {1.5f, 1.5f, false}, {9.0f, 2.0f, true},
        {3.0f, 2.0f, false}, {-1.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Cleared for each row, so the count below covers this SetValue alone.
        trace.Clear();
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.want);
        const auto records = trace.Select("slider");
        ASSERT_EQ(records.size(), c.traced ? 1u : 0u);
        if (c.traced) {
            EXPECT_FLOAT_EQ(records[0]->Num("value"), c.want);
        }
    }
}

TEST_F(UIWidgetsTest, AnimatorRestartsTheStateClockOnPlayAndRunsOnScaledTime) {
    Animator& animator = object.AddComponent<Animator>();
    animator.Play("Reload");
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    EXPECT_NEAR(animator.stateTime(), 0.5f, 1e-4f);
    Time::SetTimeScale(0.0f);
    engine.Step(kDt);
    EXPECT_NEAR(animator.stateTime(), 0.5f, 1e-4f);

    // Unlike a label given the same text, playing the current state again counts: the clock
    // returns to 0 from 0.5 and a second record is traced.
    animator.Play("Reload");
    EXPECT_EQ(animator.stateTime(), 0.0f);
    EXPECT_EQ(animator.playCount(), 2);
    EXPECT_EQ(trace.Count("animator", {{"object", "Play"}, {"state", "Reload"}}), 2u);
}

TEST_F(UIWidgetsTest, ScrollingIsTracedWithItsPosition) {
    ScrollRect& scroll = object.AddComponent<ScrollRect>();
    EXPECT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
    // A real move, from 1 to 0, and the record carries the new position.
    scroll.SetVerticalNormalizedPosition(0.0f);
    const auto records = trace.Select("scroll");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Str("object"), "Play");
    EXPECT_EQ(records[0]->Num("y"), 0.0);
}

}  // namespace
}  // namespace platform
