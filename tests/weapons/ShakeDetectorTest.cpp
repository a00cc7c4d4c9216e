/*
 * Checks how ShakeDetector turns a stream of acceleration readings into shake events, and how its
 * static subscriber list behaves. A reading is queued on an engine, one Step lets the detector
 * compare it with the reading before, and a raise reaches a Listener through its bound callback.
 * The list is shared by detectors in different engines and outlives them, so each test takes out
 * what it put in; otherwise a later raise would call into a dead object.
 */
#include "weapons/ShakeDetector.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace {

using platform::Vec3;

// Counts raises and remembers the frames they came in.
struct Listener {
    std::vector<int> frames;
    // Two calls in one frame store the same number twice, so the size of the list counts calls,
    // not distinct frames.
    void OnShake() { frames.push_back(platform::Time::frameCount()); }
    // The callback carries this listener's address, so the listener must stay in place until it is
    // unsubscribed.
    ShakeCallback callback() { return ShakeCallback::Bind<&Listener::OnShake>(this); }
};

// The constructor body subscribes once all members exist, and the destructor body unsubscribes
// before any of them is destroyed.
class ShakeDetectorTest : public ::testing::Test {
  protected:
    ShakeDetectorTest() { ShakeDetector::Subscribe(listener.callback()); }
    ~ShakeDetectorTest() override { ShakeDetector::Unsubscribe(listener.callback()); }

    // One frame per reading; returns the index of each reading that raised.
    std::vector<int> Feed(float dt, const std::vector<Vec3>& readings) {
        // Indexes start at 0 in each call, but the detector's last reading and pending jolt carry
        // over from the call before.
        std::vector<int> raisedAt;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            engine.input().QueueAcceleration(readings[i]);
            // A raise is seen as growth of the list during this step, so entries from earlier
            // calls need no clearing.
            const std::size_t before = listener.frames.size();
            engine.Step(dt);
            if (listener.frames.size() > before) raisedAt.push_back(static_cast<int>(i));
        }
        return raisedAt;
    }

    // Must be declared before detector, whose initializer creates an object in this engine.
    platform::Engine engine;
    ShakeDetector& detector = engine.CreateObject("Sensors").AddComponent<ShakeDetector>();
    Listener listener;
};

// Going from one of these to the other changes y by 3, a clear jolt; repeating either changes
// nothing and is a calm frame.
const Vec3 kRest{0, -1, 0};
const Vec3 kUp{0, 2, 0};

TEST_F(ShakeDetectorTest, TwoJoltsInConsecutiveFramesWithinTheWindowRaiseOnce) {
    // The first reading is the one the detector starts with.
    struct Case {
        const char* name;
        float dt;
        float timeWindow;
        std::vector<Vec3> readings;
        // A pair is reported at its second jolt: {kRest, kUp, kRest} jolts at 1 and 2 and gives
        // {2}.
        std::vector<int> raisedAt;
    };
    // What counts is the change from the previous reading: -1 to 0.25 is 1.25 and a jolt, -1 to
    // 0.2499 is not. A raise uses up both of its jolts, so five alternating readings raise at 2
    // and 4 but not at 3.
    const Case cases[] = {
        {"at rest", 1.0f / 60, 0.1f, {kRest, kRest, kRest, kRest}, {}},
        {"one jolt then calm", 1.0f / 60, 0.1f, {kRest, kUp, kUp, kUp}, {}},
        {"two jolts 16 ms apart", 1.0f / 60, 0.1f, {kRest, kUp, kRest, kRest}, {2}},
        {"a third jolt starts a new pair",
         1.0f / 60,
         0.1f,
         {kRest, kUp, kRest, kUp, kRest},
         {2, 4}},
        {"a sustained shake raises every second frame",
         1.0f / 60,
         0.1f,
         {kRest, kUp, kRest, kUp, kRest, kUp, kRest},
         {2, 4, 6}},
        {"a calm frame clears the pending jolt",
         1.0f / 60,
         0.1f,
         {kRest, kUp, kUp, kRest, kUp},
         {4}},
        {"exactly the threshold is a jolt", 1.0f / 60, 0.1f, {kRest, {0, 0.25f, 0}, kRest}, {2}},
        {"just under the threshold is calm", 1.0f / 60, 0.1f, {kRest, {0, 0.2499f, 0}, kRest}, {}},
        // Dyadic times, so the gap is exactly the window.
        {"a gap of exactly the window does not raise",
         0.125f,
         0.125f,
         {kRest, kUp, kRest, kUp, kRest},
         {}},
        {"below ten frames a second", 0.11f, 0.1f, {kRest, kUp, kRest, kUp, kRest, kUp}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per case keeps the last reading and pending jolt of one case out of the
        // next. Its detector still reaches the fixture's listener through the shared list.
        platform::Engine local;
        ShakeDetector& d = local.CreateObject("Sensors").AddComponent<ShakeDetector>();
        d.timeWindow = c.timeWindow;
        std::vector<int> raisedAt;
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            local.input().QueueAcceleration(c.readings[i]);
            const std::size_t before = listener.frames.size();
            local.Step(c.dt);
            if (listener.frames.size() > before) raisedAt.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(raisedAt, c.raisedAt);
    }
}

TEST_F(ShakeDetectorTest, AStaleJoltStaysPendingUntilACalmFrame) {
    const float fast = 1.0f / 60;
    Feed(fast, {kRest});
    // The second jolt comes 0.2 s after the first, too late for a pair, and does not replace it as
    // the pending one.
    EXPECT_TRUE(Feed(0.2f, {kUp, kRest}).empty());
    // Quick after the stale jolt but not after the pending first one.
    EXPECT_TRUE(Feed(fast, {kUp}).empty());
    EXPECT_NE(detector.shakeStartTime, 0.0f);
    EXPECT_TRUE(Feed(fast, {kUp}).empty());  // calm
    EXPECT_EQ(detector.shakeStartTime, 0.0f);
    // With nothing pending, both readings are jolts of a new pair, and the second, index 1,
    // raises.
    EXPECT_EQ(Feed(fast, {kRest, kUp}), std::vector<int>{1});
}

TEST_F(ShakeDetectorTest, RaisingWithoutSubscribersDoesNothing) {
    ShakeDetector::Unsubscribe(listener.callback());
    ASSERT_EQ(ShakeDetector::SubscriberCount(), 0u);
    Feed(1.0f / 60, {kRest, kUp, kRest});
    EXPECT_EQ(detector.shakeStartTime, 0.0f);  // the pair was seen and cleared
    // Restores the subscription that the fixture's destructor will remove.
    ShakeDetector::Subscribe(listener.callback());
}

TEST_F(ShakeDetectorTest, AnEqualHandlerUnsubscribesWhateverCallbackObjectItCameFrom) {
    Listener other;
    ShakeDetector::Subscribe(other.callback());
    ShakeDetector::Subscribe(listener.callback());  // twice: raised twice
    // One index although the listener runs twice in that frame: Feed reports readings, the next
    // check counts calls.
    EXPECT_EQ(Feed(1.0f / 60, {kRest, kUp, kRest}), std::vector<int>{2});
    EXPECT_EQ(listener.frames.size(), 2u);
    EXPECT_EQ(other.frames.size(), 1u);

    // Built anew, it still names the entry: same target, same method.
    ShakeDetector::Unsubscribe(ShakeCallback::Bind<&Listener::OnShake>(&listener));
    // Only one of the listener's two equal entries goes, so three entries become two.
    EXPECT_EQ(ShakeDetector::SubscriberCount(), 2u);
    ShakeDetector::Unsubscribe(other.callback());
    ShakeDetector::Unsubscribe(other.callback());  // not subscribed any more: no change
    EXPECT_EQ(ShakeDetector::SubscriberCount(), 1u);
    // The last reading was kRest, so these two are both jolts and raise once more.
    Feed(1.0f / 60, {kUp, kRest});
    EXPECT_EQ(listener.frames.size(), 3u);
    EXPECT_EQ(other.frames.size(), 1u);
}

// A handler that unsubscribes itself during a raise: the raise finishes on its own list.
struct SelfRemover {
    int calls = 0;
    void OnShake() {
        ++calls;
        ShakeDetector::Unsubscribe(ShakeCallback::Bind<&SelfRemover::OnShake>(this));
    }
};

TEST_F(ShakeDetectorTest, AHandlerMayUnsubscribeItselfWhileTheEventIsRaised) {
    SelfRemover remover;
    ShakeDetector::Subscribe(ShakeCallback::Bind<&SelfRemover::OnShake>(&remover));
    EXPECT_EQ(Feed(1.0f / 60, {kRest, kUp, kRest, kUp, kRest}), (std::vector<int>{2, 4}));
    // Removed during the raise at 2, it misses the one at 4, while the listener gets both.
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(listener.frames.size(), 2u);
    EXPECT_EQ(ShakeDetector::SubscriberCount(), 1u);
}

TEST_F(ShakeDetectorTest, ConcurrentSubscribersAreNeitherLostNorDuplicated) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    // Sized once up front, because the callbacks hold element addresses that a growing vector
    // would change.
    std::vector<Listener> listeners(kThreads * kPerThread);
    auto run = [&](bool subscribe) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is copied because the loop goes on changing it. Each thread works on its own 250
            // listeners; thread 2 has 500 to 749.
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    ShakeCallback cb = listeners[t * kPerThread + i].callback();
                    subscribe ? ShakeDetector::Subscribe(cb) : ShakeDetector::Unsubscribe(cb);
                }
            });
        }
        for (std::thread& th : threads) th.join();
    };
    run(true);
    // 4 * 250 listeners plus the fixture's own make 1001.
    EXPECT_EQ(ShakeDetector::SubscriberCount(), listeners.size() + 1);
    Feed(1.0f / 60, {kRest, kUp, kRest});
    for (const Listener& l : listeners) ASSERT_EQ(l.frames.size(), 1u);
    // Must run before listeners goes out of scope, as the list still points at its elements.
    run(false);
    EXPECT_EQ(ShakeDetector::SubscriberCount(), 1u);
}

}  // namespace

namespace {

// Jolt pairs one window apart at real frame rates, where frame times do not add up exactly:
// a gap of exactly the window never raises, a hair less always does, whatever the phase.
TEST(ShakeDetectorTimingTest, AGapOfExactlyTheWindowNeverRaisesAtRealFrameRates) {
    Listener listener;
    ShakeDetector::Subscribe(listener.callback());
    for (const int fps : {60, 30, 10}) {
        for (const bool justInside : {false, true}) {
            SCOPED_TRACE(std::to_string(fps) + (justInside ? " just inside" : " exactly"));
            platform::Engine engine;
            ShakeDetector& d = engine.CreateObject("Sensors").AddComponent<ShakeDetector>();
            const float dt = 1.0f / static_cast<float>(fps);
            // One frame apart; 1/10 s frames put the pair exactly one default window apart.
            d.timeWindow = fps == 10 ? 0.1f : dt;
            if (justInside) d.timeWindow *= 1.001f;
            engine.Step(dt);  // starts at rest
            listener.frames.clear();
            constexpr int kPairs = 400;
            // The calm third frame clears anything pending, so each pair is judged alone while the
            // clock moves on through 1200 frames.
            for (int i = 0; i < kPairs; ++i) {
                for (const Vec3 reading : {kUp, kRest, kRest}) {  // jolt, jolt, calm
                    engine.input().QueueAcceleration(reading);
                    engine.Step(dt);
                }
            }
            EXPECT_EQ(listener.frames.size(), justInside ? kPairs : 0u);
        }
    }
    ShakeDetector::Unsubscribe(listener.callback());
}

}  // namespace
