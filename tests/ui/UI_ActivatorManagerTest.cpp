#include "ui/UI_ActivatorManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/UIView.h"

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
    int FramesUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            engine.Step(kDt);
        }
        return -1;
    }
    int FramesUntilTargetActive() {
        return FramesUntil([this] { return target.activeInHierarchy(); });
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
        int frames;
    };
    // Game time: at half speed one second takes as many frames as two do at full speed.
    const Case cases[] = {{2.0f, 1.0f, 120}, {1.0f, 0.5f, 120}, {0.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay=" << c.delay << " scale=" << c.timeScale);
        target.SetActive(false);
        platform::Time::SetTimeScale(c.timeScale);
        activator.SetActive(&target, &host, c.delay);
        // The wait is a sum of 32-bit frame times compared against the delay, so it may end
        // a frame either side of the exact count.
        EXPECT_NEAR(FramesUntilTargetActive(), c.frames, 1);
    }
}

TEST_F(UI_ActivatorManagerTest, NewDelayedRequestRestartsTheWait) {
    activator.SetActive(&target, &host, 2.0f);
    Steps(60);
    activator.SetActive(&target, &host, 2.0f);
    // Float frame sums: a frame either way of two seconds after the second request.
    EXPECT_NEAR(FramesUntilTargetActive(), 120, 1);
}

TEST_F(UI_ActivatorManagerTest, InactiveHostHoldsTheTargetBackWithoutLimit) {
    host.SetActive(false);
    activator.SetActive(&target, &host, 2.0f);
    Steps(600);
    EXPECT_FALSE(target.activeSelf());
    host.SetActive(true);
    // The routine sees the host on in the next frame and measures the delay from there; the
    // float frame sums allow a frame either way.
    EXPECT_NEAR(FramesUntilTargetActive(), 121, 1);
}

TEST_F(UI_ActivatorManagerTest, HostGoingInactiveRestartsTheWaitFromZero) {
    activator.SetActive(&target, &host, 2.0f);
    Steps(90);
    host.SetActive(false);
    Steps(30);
    EXPECT_FALSE(target.activeSelf());
    host.SetActive(true);
    // A full delay again, not the 30 frames left over (one frame to notice the host, plus a
    // frame either way for the float frame sums).
    EXPECT_NEAR(FramesUntilTargetActive(), 121, 1);
}

TEST_F(UI_ActivatorManagerTest, TargetActivatedMeanwhileIsShownAtOnceAndOnlyOnce) {
    UIView& view = target.AddComponent<UIView>();
    view.Hide(true);
    std::vector<bool> events;
    view.SubscribeVisibleChanged([&](bool v) { events.push_back(v); });

    activator.SetActive(&target, &host, 2.0f);
    Steps(30);
    // Switched on behind the view's back: on, but still transparent and not visible.
    target.SetActive(true);
    EXPECT_FALSE(view.IsVisible());
    Steps(1);
    EXPECT_TRUE(view.IsVisible()) << "shown in the next frame, not when the delay runs out";
    EXPECT_EQ(events, std::vector<bool>{true});
    Steps(kFadeFrames);
    EXPECT_EQ(view.alpha(), 1.0f);

    // The request is done: hiding again is not undone when the delay would have run out.
    view.Hide(true);
    Steps(200);
    EXPECT_FALSE(target.activeSelf());
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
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
