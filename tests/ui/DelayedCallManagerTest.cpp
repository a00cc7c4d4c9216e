/*
 * Checks that DelayedCallManager runs a callback a given number of frames after it was asked, by
 * stepping an engine and comparing frame counts. Calls are made between frames, and also from a
 * component's Update to cover a request made while a frame is running.
 */
#include "ui/DelayedCallManager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Time;

constexpr float kDt = 1.0f / 60;

class DelayedCallManagerTest : public ::testing::Test {
  protected:
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    Engine engine;
    GameObject& object = engine.CreateObject("Delayed");
    DelayedCallManager& manager = object.AddComponent<DelayedCallManager>();
};

TEST_F(DelayedCallManagerTest, EachCallRunsOnceItsOwnNumberOfFramesLater) {
    struct Case {
        int frames;
        int expectedDelay;
    };
    // Waits are deliberately out of order, and a negative one counts as zero. With start at frame
    // s, the call asking for 3 runs in frame s + 3, whatever was queued before or after it.
    const Case cases[] = {{3, 3}, {1, 1}, {0, 0}, {-2, 0}, {2, 2}};
    Steps(5);
    const int start = Time::frameCount();
    std::vector<std::pair<int, int>> ran;  // (frames asked, frame it ran in)
    for (const Case& c : cases) {
        // The row is copied into the callback, while ran is held by reference and must outlive the
        // steps below.
        DelayedCallManager::instance()->DelayedFramesCall(
            c.frames, [&ran, c] { ran.emplace_back(c.frames, Time::frameCount()); });
    }
    // Non-positive waits ran inside the call.
    EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{0, start}, {-2, start}}));

    Steps(10);
    ASSERT_EQ(ran.size(), std::size(cases));
    for (const Case& c : cases) {
        int runs = 0;
        for (const auto& [frames, at] : ran) {
            if (frames != c.frames) continue;
            ++runs;
            EXPECT_EQ(at, start + c.expectedDelay) << "frames=" << c.frames;
        }
        EXPECT_EQ(runs, 1) << "frames=" << c.frames;
    }
}

// Asked for from inside a frame's update, one frame still means the next frame.
class OneFrameCaller : public platform::Component {
  public:
    int calledIn = -1;
    int ranIn = -1;

  protected:
    void Update() override {
        // Update runs every frame; this guard makes the request once, so later frames cannot
        // overwrite calledIn.
        if (calledIn >= 0) return;
        calledIn = Time::frameCount();
        DelayedCallManager::instance()->DelayedFramesCall(1,
                                                          [this] { ranIn = Time::frameCount(); });
    }
};

TEST_F(DelayedCallManagerTest, OneFrameFromInsideAFrameRunsInTheNextFrame) {
    auto& caller = engine.CreateObject("Caller").AddComponent<OneFrameCaller>();
    Steps(1);
    ASSERT_GT(caller.calledIn, 0);
    // Still unset after the frame that asked: the callback must not slip into that same frame.
    EXPECT_EQ(caller.ranIn, -1);
    Steps(1);
    EXPECT_EQ(caller.ranIn, caller.calledIn + 1);
}

TEST_F(DelayedCallManagerTest, PendingCallDiesWithTheManagersObject) {
    int runs = 0;
    manager.DelayedFramesCall(2, [&] { ++runs; });
    Steps(1);
    // Deactivating the object drops the pending call for good; activating it again must not resume
    // the wait.
    object.SetActive(false);
    Steps(5);
    object.SetActive(true);
    Steps(5);
    EXPECT_EQ(runs, 0);
}

TEST_F(DelayedCallManagerTest, MissingCallbackOnlyWaits) {
    // A null callback still occupies a routine for both frames and then ends without calling
    // anything.
    manager.DelayedFramesCall(2, nullptr);
    EXPECT_EQ(engine.routines().RunningCount(), 1u);
    Steps(1);
    EXPECT_EQ(engine.routines().RunningCount(), 1u);
    Steps(1);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

}  // namespace
