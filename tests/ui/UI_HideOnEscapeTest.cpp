#include "ui/UI_HideOnEscape.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIView.h"
#include "ui/AudioManager.h"
#include "ui/UI_ActivatorManager.h"
#include "ui/UI_InteractionManager.h"

namespace {

using platform::BackButton;
using platform::GameObject;
using platform::UIView;
constexpr float kDt = 1.0f / 60;
constexpr int kFadeFrames = 16;  // a quarter-second fade and a frame of slack

class UI_HideOnEscapeTest : public ::testing::Test {
  protected:
    UI_HideOnEscapeTest() {
        trace.Attach();
        UI_HideOnEscape::ActiveUIViewList.clear();
        BackButton::EnableByForce();
        click.name = "click";
        GameObject& audio = engine.CreateObject("AudioManager");
        audio.SetActive(false);
        audio.AddComponent<platform::AudioSource>();
        audio.AddComponent<AudioManager>().buttonClickSound = &click;
        audio.SetActive(true);
        engine.CreateObject("UI_ActivatorManager").AddComponent<UI_ActivatorManager>();
        GameObject& blocker = engine.CreateObject("Blocker");
        image = &blocker.AddComponent<platform::Image>();
        blocker.AddComponent<UI_InteractionManager>();
    }
    ~UI_HideOnEscapeTest() override { trace.Detach(); }

    UIView& View(const char* name) {
        GameObject& o = engine.CreateObject(name);
        auto& view = o.AddComponent<UIView>();
        view.StartHidden();
        o.AddComponent<UI_HideOnEscape>();
        return view;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    void Back() {
        engine.input().QueueBackKey();
        Steps(1);
    }
    std::size_t Clicks() const { return trace.Count("sound", {{"clip", "click"}}); }
    std::size_t Listed() const { return UI_HideOnEscape::ActiveUIViewList.size(); }

    platform::Trace trace;
    platform::Engine engine;
    platform::AudioClip click;
    platform::Image* image = nullptr;
};

TEST_F(UI_HideOnEscapeTest, TwoBackPressesCloseTwoViewsNewestFirst) {
    UIView& a = View("A");
    UIView& b = View("B");
    a.Show();
    Steps(kFadeFrames);
    b.Show();
    Steps(kFadeFrames);
    ASSERT_EQ(Listed(), 2u);
    EXPECT_EQ(BackButton::holdCount(), 2) << "one hold per listed view";

    Back();
    EXPECT_EQ(b.visibility(), UIView::Visibility::IsHiding);
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(Listed(), 2u) << "listed until it reports Hidden";
    // Two enabled components check the key: both target B and both play the click.
    EXPECT_EQ(Clicks(), 2u);
    Steps(kFadeFrames);
    EXPECT_EQ(Listed(), 1u);
    EXPECT_EQ(BackButton::holdCount(), 1);

    Back();
    Steps(kFadeFrames);
    EXPECT_FALSE(a.IsVisible());
    EXPECT_EQ(Listed(), 0u);
    EXPECT_FALSE(BackButton::IsDisabled()) << "forced on when the list empties";
    EXPECT_EQ(Clicks(), 3u) << "only A's component was still enabled";

    Back();  // nothing left: no hide, no sound
    EXPECT_EQ(Clicks(), 3u);
}

TEST_F(UI_HideOnEscapeTest, BlockedInteractionKeepsTheBackKeyFromClosingViews) {
    UIView& a = View("A");
    a.Show(true);
    UI_InteractionManager::DisableInteraction();
    EXPECT_TRUE(image->raycastTarget) << "the blocker catches taps";
    EXPECT_EQ(BackButton::holdCount(), 2);
    Back();
    Steps(kFadeFrames);
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(Clicks(), 0u);

    // Enabling clears every hold, the view's too.
    UI_InteractionManager::EnableInteraction();
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(BackButton::holdCount(), 0);
    Back();
    Steps(kFadeFrames);
    EXPECT_FALSE(a.IsVisible());
    EXPECT_EQ(BackButton::holdCount(), 0) << "a release never goes below zero";
}

TEST_F(UI_HideOnEscapeTest, AViewShownTwiceIsListedAndHoldsOnce) {
    UIView& a = View("A");
    a.Show(true);
    a.Hide();
    a.Show();  // turned around before it reported Hidden
    Steps(kFadeFrames);
    EXPECT_EQ(Listed(), 1u);
    EXPECT_EQ(BackButton::holdCount(), 1);

    // A view whose component is disabled keeps its place when it hides.
    a.gameObject().GetComponent<UI_HideOnEscape>()->SetEnabled(false);
    a.Hide(true);
    EXPECT_EQ(Listed(), 1u);
    // Gone for good: the next press drops it with its hold and plays nothing.
    engine.DestroyImmediate(a.gameObject());
    UI_HideOnEscape::HideTopMostView();
    EXPECT_EQ(Listed(), 0u);
    EXPECT_EQ(BackButton::holdCount(), 0);
    EXPECT_EQ(Clicks(), 0u);
}

// Its component disabled, a listed view never reports Hidden: the back key passes over it (and
// drops it with its hold) to close the view below, where it used to close nothing for good.
TEST_F(UI_HideOnEscapeTest, TheBackKeySkipsAViewWhoseComponentWasDisabled) {
    UIView& a = View("A");
    UIView& b = View("B");
    a.Show(true);
    b.Show(true);
    ASSERT_EQ(Listed(), 2u);
    b.gameObject().GetComponent<UI_HideOnEscape>()->SetEnabled(false);

    Back();
    EXPECT_EQ(Listed(), 1u) << "B dropped";
    EXPECT_EQ(BackButton::holdCount(), 1) << "with its hold";
    EXPECT_EQ(a.visibility(), UIView::Visibility::IsHiding);
    EXPECT_TRUE(b.IsVisible()) << "left as it is";
    EXPECT_EQ(Clicks(), 1u) << "only A's component checks the key";
    Steps(kFadeFrames);
    EXPECT_EQ(Listed(), 0u);
    EXPECT_FALSE(BackButton::IsDisabled());
}

}  // namespace
