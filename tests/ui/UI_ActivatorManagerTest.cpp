#include "ui/UI_ActivatorManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/UIView.h"

namespace {

using platform::Engine;
using platform::GameObject;
using platform::UIView;

constexpr float kDt = 1.0f / 60;
constexpr int kFadeFrames = 16;  // a quarter second fade and a frame of slack

class UI_ActivatorManagerTest : public ::testing::Test {
  protected:
    UI_ActivatorManagerTest() { target.SetActive(false); }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    // Frames stepped until `done` holds, or -1 past `limit`.
    int FramesUntil(const std::function<bool()>& done, float dt = kDt, int limit = 1000) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            engine.Step(dt);
        }
        return -1;
    }
    int FramesUntilTargetActive(float dt = kDt) {
        return FramesUntil([this] { return target.activeInHierarchy(); }, dt);
    }

    Engine engine;
    UI_ActivatorManager& activator =
        engine.CreateObject("Activator").AddComponent<UI_ActivatorManager>();
    GameObject& host = engine.CreateObject("Host");
    GameObject& target = engine.CreateObject("Target");
};

TEST_F(UI_ActivatorManagerTest, ImmediateFormOnAPlainObjectFlipsTheFlagAtOnce) {
    for (const bool instant : {false, true}) {
        UI_ActivatorManager::instance()->SetActive(&target, true, instant);
        EXPECT_TRUE(target.activeSelf());
        UI_ActivatorManager::instance()->SetActive(&target, false, instant);
        EXPECT_FALSE(target.activeSelf());
    }
    UI_ActivatorManager::instance()->SetActive(nullptr, true, true);
}

TEST_F(UI_ActivatorManagerTest, ImmediateFormOnAViewLetsTheViewAnimate) {
    struct Case {
        bool show;
        bool instant;
        bool activeRightAfter;
        float alphaRightAfter;
    };
    const Case cases[] = {
        {true, false, true, 0.0f},
        {true, true, true, 1.0f},
        {false, false, true, 1.0f},  // still on screen, fading out
        {false, true, false, 0.0f},
    };
    UIView& view = target.AddComponent<UIView>();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "show=" << c.show << " instant=" << c.instant);
        if (c.show)
            view.Hide(true);
        else
            view.Show(true);
        activator.SetActive(&target, c.show, c.instant);
        EXPECT_EQ(view.IsVisible(), c.show);
        EXPECT_EQ(target.activeSelf(), c.activeRightAfter);
        EXPECT_EQ(view.alpha(), c.alphaRightAfter);
        Steps(kFadeFrames);
        EXPECT_EQ(target.activeSelf(), c.show);
        EXPECT_EQ(view.alpha(), c.show ? 1.0f : 0.0f);
    }
}

TEST_F(UI_ActivatorManagerTest, DelayedFormShowsTheTargetOnceTheHostWasActiveForTheDelay) {
    struct Case {
        float delay;
        float timeScale;
        float frameTime;
        int frames;
    };
    const Case cases[] = {
        {2.0f, 1.0f, kDt, 120},
        // Game time: at half speed one second takes as many frames as two do at full speed.
        {1.0f, 0.5f, kDt, 120},
        {0.0f, 1.0f, kDt, 0},
        // Three 32-bit tenths sum to a hair under 0.3: still three frames, not four.
        {0.3f, 1.0f, 0.1f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay=" << c.delay << " scale=" << c.timeScale
                                          << " frame=" << c.frameTime);
        target.SetActive(false);
        platform::Time::SetTimeScale(c.timeScale);
        activator.SetActive(&target, &host, c.delay);
        EXPECT_EQ(FramesUntilTargetActive(c.frameTime), c.frames);
    }
}

TEST_F(UI_ActivatorManagerTest, NewDelayedRequestRestartsTheWait) {
    activator.SetActive(&target, &host, 2.0f);
    Steps(60);
    activator.SetActive(&target, &host, 2.0f);
    EXPECT_EQ(FramesUntilTargetActive(), 120);
}

TEST_F(UI_ActivatorManagerTest, InactiveHostHoldsTheTargetBackWithoutLimit) {
    host.SetActive(false);
    activator.SetActive(&target, &host, 2.0f);
    Steps(600);
    EXPECT_FALSE(target.activeSelf());
    host.SetActive(true);
    // The routine sees the host on in the next frame and measures the delay from there.
    EXPECT_EQ(FramesUntilTargetActive(), 121);
}

TEST_F(UI_ActivatorManagerTest, HostGoingInactiveRestartsTheWaitFromZero) {
    activator.SetActive(&target, &host, 2.0f);
    Steps(90);
    host.SetActive(false);
    Steps(30);
    EXPECT_FALSE(target.activeSelf());
    host.SetActive(true);
    // A full delay again, not the 30 frames left over, plus one frame to notice the host.
    EXPECT_EQ(FramesUntilTargetActive(), 121);
}

TEST_F(UI_ActivatorManagerTest, TargetActivatedMeanwhileIsShownAtOnceAndOnlyOnce) {
    UIView& view = target.AddComponent<UIView>();
    view.Hide(true);
    using V = UIView::Visibility;
    std::vector<V> events;
    view.SubscribeVisibilityChanged([&](V v) { events.push_back(v); });

    activator.SetActive(&target, &host, 2.0f);
    Steps(30);
    // Switched on behind the view's back: on, but still transparent and not visible.
    target.SetActive(true);
    EXPECT_FALSE(view.IsVisible());
    Steps(1);
    EXPECT_TRUE(view.IsVisible()) << "shown in the next frame, not when the delay runs out";
    EXPECT_EQ(events, std::vector<V>{V::IsShowing});
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);

    // The request is done: hiding again is not undone when the delay would have run out.
    view.Hide(true);
    Steps(200);
    EXPECT_FALSE(target.activeSelf());
    EXPECT_EQ(events, (std::vector<V>{V::IsShowing, V::Visible, V::Hidden}));
}

TEST_F(UI_ActivatorManagerTest, DestroyedObjectsEndOrHoldTheRequest) {
    // A destroyed host counts as inactive: the request waits on.
    GameObject& doomedHost = engine.CreateObject("DoomedHost");
    activator.SetActive(&target, &doomedHost, 0.5f);
    engine.Destroy(doomedHost);
    Steps(120);
    EXPECT_FALSE(target.activeSelf());
    EXPECT_EQ(engine.routines().RunningCount(), 1u);

    // A destroyed target leaves nothing to show: the request ends.
    engine.Destroy(target);
    Steps(2);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);

    GameObject& other = engine.CreateObject("Other");
    other.SetActive(false);
    activator.SetActive(&other, &host, 0.5f);
    engine.Destroy(other);
    Steps(60);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

}  // namespace
