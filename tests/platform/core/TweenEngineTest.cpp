/*
 * Drives TweenEngine with chosen frame times, so that values, callback order and live counts can
 * be predicted exactly. Tweens and delayed calls are created first and advance in Update, which
 * takes the game and the real frame time; Complete on a handle runs the callbacks at once, outside
 * or inside an Update. Callbacks record into locals captured by reference, which the checks then
 * read. Two longer tests play random scripts with fixed seeds: one compares delayed calls with a
 * plain count-down, the other compares pointer tweens with step callbacks in two engines. The
 * easing curves are tested without an engine.
 */
#include "platform/core/TweenEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Time.h"

namespace platform {
namespace {

// Gives each test a fresh engine and makes it the current one before the body runs. Tests that
// make another engine current have to call MakeCurrent on this one again before they go on with
// it.
class TweenEngineTest : public ::testing::Test {
  protected:
    TweenEngineTest() { engine.MakeCurrent(); }

    // Game and real time advance together unless a test says otherwise.
    void Tick(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Update(dt, dt);
    }

    TweenEngine engine;
};

TEST_F(TweenEngineTest, LinearTweenStepsWithFixedDtAndLandsExactlyOnEnd) {
    std::vector<float> steps;
    std::vector<std::string> events;
    TweenHandle h =
        engine
            .To(0.0f, 8.0f, 1.0f,
                [&](float v) {
                    steps.push_back(v);
                    events.push_back("step");
                })
            .SetEase(Ease::Linear)
            .OnComplete([&] {
                // ActiveCount is read inside the callback on purpose: the tween must already have
                // left the count when its completion runs.
                events.push_back(engine.ActiveCount() == 0 ? "done-inactive" : "done-active");
            });
    EXPECT_TRUE(steps.empty()) << "advanced before the first Update";
    EXPECT_TRUE(h.IsPlaying());

    // Quarters are exact in binary, so the four frames land on 0.25, 0.5, 0.75 and 1.0 of the
    // duration without rounding and the steps can be compared with ==.
    Tick(0.25f, 4);
    EXPECT_EQ(steps, (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f}));
    EXPECT_EQ(events.back(), "done-inactive");
    EXPECT_EQ(events.size(), 5u);
    EXPECT_FALSE(h.IsActive());

    // An ended tween must stay silent: the counts remain at four steps and four steps plus one
    // completion.
    Tick(0.25f, 3);
    EXPECT_EQ(steps.size(), 4u);
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(TweenEngineTest, FinalStepIsExactlyTheEndValueEvenWhereLerpRounds) {
    // 0.7 + (0.1 - 0.7) * 1 is not 0.1 in float.
    float last = 0.0f;
    int done = 0;
    engine.To(0.7f, 0.1f, 0.3f, [&](float v) { last = v; })
        .SetEase(Ease::InOutBounce)
        .OnComplete([&] { ++done; });
    // Three frames make 0.375, past the 0.3 duration, so the last step overshoots. The check below
    // is exact, not approximate, because the end value has to be handed over as given instead of
    // computed.
    Tick(0.125f, 3);
    EXPECT_EQ(last, 0.1f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenEngineTest, DefaultEaseIsOutQuad) {
    float value = -1.0f;
    engine.To(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    Tick(0.5f);
    // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear tween would give 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenEngineTest, VectorAndColourTweensInterpolatePerComponent) {
    Vec2 v2;
    Vec3 v3;
    Color c;
    engine.To(Vec2{0, 10}, Vec2{4, 2}, 1.0f, [&](Vec2 v) { v2 = v; }).SetEase(Ease::Linear);
    engine.To(Vec3{1, 2, 3}, Vec3{3, 6, -1}, 1.0f, [&](Vec3 v) { v3 = v; }).SetEase(Ease::Linear);
    engine.To(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 1.0f, [&](Color v) { c = v; })
        .SetEase(Ease::Linear);
    Tick(0.5f);
    // Halfway, x is 0 + 4 * 0.5 = 2 and y is 10 + (2 - 10) * 0.5 = 6, so a component that falls is
    // covered as well as one that rises.
    EXPECT_EQ(v2, (Vec2{2, 6}));
    EXPECT_EQ(v3, (Vec3{2, 4, 1}));
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    Tick(0.5f);
    EXPECT_EQ(v3, (Vec3{3, 6, -1}));
    EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(TweenEngineTest, ZeroDurationAndZeroDelayFireOnTheNextUpdate) {
    float value = 0.0f;
    int done = 0;
    int called = 0;
    engine.To(1.0f, 5.0f, 0.0f, [&](float v) { value = v; }).OnComplete([&] { ++done; });
    engine.DelayedCall(0.0f, [&] { ++called; });
    EXPECT_EQ(engine.ActiveCount(), 2);
    EXPECT_EQ(called, 0);
    // A frame of no length is enough. Work without duration waits for an Update, not for time to
    // pass, so callers can still chain setters after creating it.
    Tick(0.0f);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST_F(TweenEngineTest, DelayIsConsumedFirstAndLeftoverCarriesIntoTheRun) {
    std::vector<float> steps;
    TweenHandle h = engine.To(0.0f, 1.0f, 1.0f, [&](float v) { steps.push_back(v); })
                        .SetEase(Ease::Linear)
                        .SetDelay(0.5f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    Tick(0.375f);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(h.IsPlaying());
    Tick(0.375f);  // 0.125 left over runs the tween
    // The first tick leaves 0.125 of the delay. The second spends that and has 0.375 - 0.125 =
    // 0.25 for the run, which is also what Elapsed reports: the delay is not part of it.
    EXPECT_EQ(steps, (std::vector<float>{0.25f}));
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(h.Elapsed(), 0.25f);

    int fired = 0;
    engine.DelayedCall(0.5f, [&] { ++fired; });
    Tick(0.25f);
    EXPECT_EQ(fired, 0);
    // This tick brings the sum to exactly 0.5 and fires the call; the one after it would show a
    // second firing.
    Tick(0.25f);
    Tick(0.25f);
    EXPECT_EQ(fired, 1) << "a delayed call fires exactly once";
}

// Long and short durations end on the frame whose summed frame times reach them.
TEST_F(TweenEngineTest, LongAndFineGrainedDurationsEndOnTheirFrame) {
    struct Case {
        const char* name;
        float dt;
        float seconds;
        bool delayedCall;
        int frames;
    };
    // 1/60 rounds up in float, 0.06 and 1e-6 round down.
    const Case cases[] = {
        {"tween, an hour", 1.0f / 60.0f, 3'600.0f, false, 216'000},
        {"delayed call, a day", 0.06f, 86'400.0f, true, 1'440'000},
        {"tween, microsecond frames", 1e-6f, 0.25f, false, 250'000},
        {"delayed call, microsecond frames", 1e-6f, 0.25f, true, 250'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ended = 0;
        // Raised before each Update, so a callback records the one-based number of the frame it
        // runs in, and ended == 0 can stand for "not yet".
        int frame = 0;
        if (c.delayedCall)
            engine.DelayedCall(c.seconds, [&] { ended = frame; });
        else
            engine.To(0.0f, 1.0f, c.seconds, [](float) {}).OnComplete([&] { ended = frame; });
        // The ten spare frames let a late end show up as a wrong frame number, while work that
        // does not end at all still leaves the loop with ended at 0.
        while (ended == 0 && frame < c.frames + 10) {
            ++frame;
            engine.Update(c.dt, c.dt);
        }
        EXPECT_EQ(ended, c.frames);
        // Work that failed to end would otherwise live on into the next case with references to
        // this pass's ended and frame, which are gone by then.
        engine.KillAll();
    }
}

// Delayed calls are looked at only when they come due; each must still end in the frame a
// per-frame count-down of its delay ends in. The count-down below is that reference, run beside
// the engine over random frame times: game time paused now and then, long delays that outlast
// the engine's ring of frame times, delays and clocks changed while a call waits.
TEST_F(TweenEngineTest, DelayedCallsEndInTheFrameOfAPerFrameCountDown) {
    // One delayed call as the count-down sees it. Both frame numbers start at -1, so a call that
    // neither side has ended by the last frame still compares equal.
    struct Reference {
        double left = 0.0;
        double total = 0.0;
        bool realTime = false;
        int ended = -1;
        // The frame the engine's call ended in.
        int engineEnded = -1;
        TweenHandle handle;
    };
    // The fixed seed makes the script repeat from run to run, so a failure can be reproduced.
    std::mt19937 random(20);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Reference> calls;
    calls.reserve(2000);
    int frame = 0;
    auto add = [&](float delay, bool realTime) {
        calls.push_back({});
        Reference& r = calls.back();
        r.left = r.total = std::max(0.0, static_cast<double>(delay));
        r.realTime = realTime;
        // The callback keeps the index and a reference to the vector, not the element's address:
        // more calls may be added than were reserved, and a reallocation would leave such an
        // address dangling.
        const std::size_t i = calls.size() - 1;
        r.handle = engine.DelayedCall(
            delay, [&calls, &frame, i] { calls[i].engineEnded = frame; }, realTime);
    };
    auto randomDelay = [&] {
        const float u = unit(random);
        if (u < 0.1f) return 0.0f;
        if (u < 0.4f) return static_cast<float>(1 + static_cast<int>(unit(random) * 40)) / 60.0f;
        if (u < 0.9f) return unit(random) * 3.0f;
        return 20.0f + unit(random) * 40.0f;  // beyond a thousand frames
    };
    for (frame = 1; frame <= 6000; ++frame) {
        // New calls stop after frame 3999, which leaves two thousand frames for the long delays to
        // run out.
        if (frame < 4000)
            for (int k = static_cast<int>(unit(random) * 3); k > 0; --k)
                add(randomDelay(), unit(random) < 0.5f);
        // Now and then a waiting call gets a new delay or the other clock.
        if (frame % 7 == 0 && !calls.empty()) {
            // The factor 0.999 keeps the index below size() even if a draw rounds up to 1.
            Reference& r = calls[static_cast<std::size_t>(unit(random) * 0.999f *
                                                          static_cast<float>(calls.size()))];
            if (r.ended < 0) {
                if (unit(random) < 0.5f) {
                    const float delay = randomDelay();
                    // A new delay starts the count afresh and drops the time already waited. The
                    // tolerance depends on total, so that has to change along with left.
                    r.left = r.total = delay;
                    r.handle.SetDelay(delay);
                } else {
                    // Switching the clock keeps what is left of the delay; from this frame on it
                    // is merely drained by the other frame time.
                    r.realTime = !r.realTime;
                    r.handle.SetRealTime(r.realTime);
                }
            }
        }
        const float u = unit(random);
        // Once in a while a frame that took seconds (a debugger stop, a sleeping laptop).
        const float realDt = frame % 1500 == 0 ? 12.0f
                             : u < 0.6f        ? 1.0f / 60.0f
                             : u < 0.8f        ? 1.0f / 30.0f
                                               : unit(random) * 0.05f;
        // Game time stands still for 60 frames in 500 and runs at half speed in every third frame
        // otherwise. The clocks thus drift apart, and a call counted on the wrong one ends in a
        // different frame.
        const float gameDt = frame % 500 < 60 ? 0.0f : realDt * (frame % 3 == 0 ? 0.5f : 1.0f);
        for (Reference& r : calls) {
            if (r.ended >= 0) continue;
            const double dt = r.realTime ? realDt : gameDt;
            // A call with nothing left ends in this frame whatever its length, even a paused one,
            // so zero delays skip the subtraction.
            if (r.left > 0.0) {
                r.left -= dt;
                // Summed frame times carry rounding error, so a tiny rest counts as finished. The
                // cap of half a frame keeps the tolerance from ending a call a frame early, and in
                // a paused frame it is 0, so a call still waiting goes on waiting.
                if (r.left > std::min(EndTolerance(r.total), dt * 0.5)) continue;
            }
            r.ended = frame;
        }
        // Runs after the count-down with the same two frame times, and after this frame's
        // additions and changes, so both sides stamp their ends with the same frame number.
        engine.Update(gameDt, realDt);
    }
    int ended = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i].engineEnded, calls[i].ended) << "call " << i << " of " << calls[i].total;
        ended += calls[i].ended >= 0;
    }
    // Guards the comparison above against passing on calls that simply never ended.
    EXPECT_GT(ended, 3000);
    EXPECT_EQ(engine.ActiveCount(), static_cast<int>(calls.size()) - ended);
}

// A call changed by a callback of the frame walk counts that frame with its new delay when the
// walk has yet to reach it, and from the next frame on when the walk has passed it.
TEST_F(TweenEngineTest, ACallChangedMidWalkCountsFromItsPlaceInCreationOrder) {
    std::string order;
    TweenHandle before = engine.DelayedCall(10.0f, [&] { order += 'b'; });
    // Declared ahead of the tween because its callback captures it by reference, but assigned
    // after it, so that this call comes later in creation order. The assignment must happen before
    // the third frame uses it.
    TweenHandle after;
    int frames = 0;
    engine.To(0.0f, 1.0f, 100.0f, [&](float) {
        if (++frames != 3) return;
        order += '|';
        before.SetDelay(0.0f);
        after.SetDelay(0.0f);
    });
    after = engine.DelayedCall(10.0f, [&] { order += 'a'; });
    // In the third frame the walk has passed "before" and not yet reached "after". Both get a
    // delay of 0, yet just "after" ends in this frame, giving "|a"; "before" follows in the
    // fourth.
    Tick(0.25f, 3);
    EXPECT_EQ(order, "|a");
    Tick(0.25f);
    EXPECT_EQ(order, "|ab");
}

TEST_F(TweenEngineTest, RealTimeWorkRunsWhileGameTimeIsFrozen) {
    float gameValue = -1.0f;
    float realValue = -1.0f;
    int realDone = 0;
    int realCalls = 0;
    int gameCalls = 0;
    TweenHandle game =
        engine.To(0.0f, 1.0f, 1.0f, [&](float v) { gameValue = v; }).SetEase(Ease::Linear);
    TweenHandle delayedGame = engine.To(0.0f, 1.0f, 1.0f, [](float) {}).SetDelay(0.25f);
    engine.To(0.0f, 1.0f, 1.0f, [&](float v) { realValue = v; })
        .SetEase(Ease::Linear)
        .SetRealTime()
        .OnComplete([&] { ++realDone; });
    engine.DelayedCall(0.5f, [&] { ++realCalls; });
    // The false puts this call on the game clock. The one above passes nothing and is expected to
    // run on real time, so the default for delayed calls differs from that of tweens, which need
    // SetRealTime.
    engine.DelayedCall(
        0.5f, [&] { ++gameCalls; }, false);

    for (int i = 0; i < 4; ++i) engine.Update(0.0f, 0.25f);
    EXPECT_EQ(realValue, 1.0f);
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(realCalls, 1);
    // The value began at -1, so 0 means that the step did run in the frozen frames, with the start
    // value. A game tween is stepped at time scale 0; it just makes no progress.
    EXPECT_EQ(gameValue, 0.0f);
    EXPECT_EQ(game.Elapsed(), 0.0f);
    EXPECT_FALSE(delayedGame.IsPlaying()) << "game-time delay must not drain at time scale 0";
    EXPECT_EQ(gameCalls, 0);
    // The two game-time tweens and the game-time call are left.
    EXPECT_EQ(engine.ActiveCount(), 3);

    // Now the reverse, game time without real time: 0.5 s takes the first tween halfway, makes the
    // call due and uses up the 0.25 delay.
    engine.Update(0.5f, 0.0f);
    EXPECT_EQ(gameValue, 0.5f);
    EXPECT_EQ(gameCalls, 1);
    EXPECT_TRUE(delayedGame.IsPlaying());
}

TEST_F(TweenEngineTest, KillLeavesTheValueWhereItStandsWithoutCompleting) {
    float value = 0.0f;
    int steps = 0;
    int done = 0;
    TweenHandle h = engine
                        .To(0.0f, 1.0f, 1.0f,
                            [&](float v) {
                                value = v;
                                ++steps;
                            })
                        .SetEase(Ease::Linear)
                        .OnComplete([&] { ++done; });
    Tick(0.25f, 2);
    // Two linear ticks of 0.25 have brought the value to 0.5. Kill must neither move it to the end
    // nor run another step.
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(h);
    Tick(0.25f, 4);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(done, 0);
    h.Kill();
    h.Complete();
    EXPECT_EQ(done, 0) << "a dead handle must not complete";
}

TEST_F(TweenEngineTest, CompleteJumpsToTheEndFromAnyState) {
    struct Case {
        const char* name;
        float delay;
        int loops;
        bool yoyo;
        float expected;
    };
    // The end depends on the direction of the last pass. Going 0 to 4, two yoyo passes finish back
    // at 0 and three finish at 4, while restarting loops finish at 4 whatever their number.
    const Case cases[] = {
        {"running", 0.0f, 1, false, 4.0f},
        {"in its delay", 10.0f, 1, false, 4.0f},
        {"with a restart loop to go", 0.0f, 2, false, 4.0f},
        {"yoyo ending backwards", 0.0f, 2, true, 0.0f},
        {"yoyo ending forwards", 0.0f, 3, true, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = -1.0f;
        int done = 0;
        TweenHandle h = engine.To(0.0f, 4.0f, 1.0f, [&](float v) { value = v; })
                            .SetDelay(c.delay)
                            .SetLoops(c.loops, c.yoyo)
                            .OnComplete([&] { ++done; });
        // Brings the tween a quarter into its first pass, or leaves 9.75 of the long delay, so
        // Complete has to skip the rest of a pass, the passes to come, or the delay.
        Tick(0.25f);
        h.Complete();
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(h.IsActive());
        // The completion ran inside Complete; a further Update must not run it again.
        Tick(0.25f);
        EXPECT_EQ(done, 1);
    }

    int called = 0;
    TweenHandle call = engine.DelayedCall(5.0f, [&] { ++called; });
    call.Complete();
    EXPECT_EQ(called, 1);
    // Long enough for the original 5 s delay to come due, had the completed call stayed scheduled.
    Tick(5.0f);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenEngineTest, YoyoLoopsPlayBackAndForth) {
    std::vector<float> steps;
    int done = 0;
    engine.To(0.0f, 2.0f, 0.5f, [&](float v) { steps.push_back(v); })
        .SetEase(Ease::Linear)
        .SetLoops(2, true)
        .OnComplete([&] { ++done; });
    Tick(0.25f, 5);
    // Each pass takes 0.5 s, or two ticks: 1 and 2 going out, 1 and 0 coming back. The turning
    // point is delivered once, and the fifth tick finds nothing left to step.
    EXPECT_EQ(steps, (std::vector<float>{1.0f, 2.0f, 1.0f, 0.0f}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenEngineTest, KillTargetAndKillFamilySpareEverythingElse) {
    int a = 0;
    int b = 0;
    int stepsA = 0;
    int stepsB = 0;
    int stepsUi = 0;
    int stepsPlain = 0;
    // Just the addresses of a and b matter; they identify an owner and their values are not used.
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { ++stepsA; }).SetTarget(&a);
    engine.DelayedCall(0.5f, [&] { ++stepsA; }).SetTarget(&a);
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { ++stepsB; }).SetTarget(&b);
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { ++stepsUi; }).SetFamily(TweenFamily::Resettable);
    engine.DelayedCall(0.5f, [&] { ++stepsUi; }).SetFamily(TweenFamily::Resettable);
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { ++stepsPlain; });

    EXPECT_EQ(engine.KillTarget(&a), 2);
    EXPECT_EQ(engine.KillTarget(&a), 0);
    // Several tweens here have no target, and a null target must not be taken to mean those.
    EXPECT_EQ(engine.KillTarget(nullptr), 0);
    EXPECT_EQ(engine.KillFamily(TweenFamily::Resettable), 2);
    EXPECT_EQ(engine.ActiveCount(), 2);

    // Half a second is when both killed delayed calls would have come due, so the zero counts
    // cover calls as well as steps.
    Tick(0.5f);
    EXPECT_EQ(stepsA, 0);
    EXPECT_EQ(stepsUi, 0);
    EXPECT_EQ(stepsB, 1);
    EXPECT_EQ(stepsPlain, 1);

    // The two survivors had no family set, so this also shows that Main is the default.
    EXPECT_EQ(engine.KillFamily(TweenFamily::Main), 2);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST_F(TweenEngineTest, KillTargetFindsEachTargetsTweensAmongMany) {
    // Enough targets to rebuild the target table several times, with targets killed and
    // re-used in between.
    std::vector<int> targets(700);
    std::vector<int> steps(targets.size(), 0);
    auto tween = [&](std::size_t i) {
        engine.To(0.0f, 1.0f, 1.0f, [&steps, i](float) { ++steps[i]; }).SetTarget(&targets[i]);
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        tween(i);
        tween(i);
    }
    for (std::size_t i = 0; i < targets.size(); i += 2)
        EXPECT_EQ(engine.KillTarget(&targets[i]), 2);
    for (std::size_t i = 0; i < targets.size(); i += 4) tween(i);
    Tick(0.25f);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        // Odd targets keep both tweens. Even ones lost theirs, and every fourth got one back:
        // target 1 expects 2 steps, target 4 expects 1 and target 2 expects 0.
        const int expected = i % 2 == 1 ? 2 : (i % 4 == 0 ? 1 : 0);
        EXPECT_EQ(steps[i], expected);
        EXPECT_EQ(engine.KillTarget(&targets[i]), expected);
    }
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST_F(TweenEngineTest, TweenKillingItselfInsideItsStepStopsCleanly) {
    int steps = 0;
    int done = 0;
    // Declared first so that the step can capture it. It is assigned before the first Update, and
    // no step runs earlier, so the callback finds a live handle.
    TweenHandle self;
    self = engine
               .To(0.0f, 1.0f, 1.0f,
                   [&](float) {
                       if (++steps == 2) self.Kill();
                   })
               .OnComplete([&] { ++done; });
    Tick(0.25f, 6);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST_F(TweenEngineTest, CallbacksMayKillCreateAndCompleteOtherTweensMidUpdate) {
    std::vector<std::string> log;
    int victimTarget = 0;
    TweenHandle later;
    TweenHandle finishMe;
    bool firstFrame = true;
    engine.To(0.0f, 1.0f, 1.0f, [&](float) {
        log.push_back("first");
        if (firstFrame) {
            // Cleared before the rest, so the kills, the completion and the spawning happen in the
            // first frame alone.
            firstFrame = false;
            later.Kill();
            EXPECT_EQ(engine.KillTarget(&victimTarget), 1);
            // Completes a tween that the walk has yet to reach. Its last step and its completion
            // are logged right here, ahead of "last", and the walk must then pass over it.
            finishMe.Complete();
            engine.To(0.0f, 1.0f, 1.0f, [&](float) { log.push_back("spawned"); });
        }
    });
    later = engine.To(0.0f, 1.0f, 1.0f, [&](float) { log.push_back("later"); });
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { log.push_back("victim"); }).SetTarget(&victimTarget);
    finishMe = engine
                   .To(0.0f, 1.0f, 1.0f,
                       [&](float v) { log.push_back(v == 1.0f ? "finished" : "finishMe"); })
                   .OnComplete([&] { log.push_back("finishMe done"); });
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { log.push_back("last"); });

    Tick(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "finished", "finishMe done", "last"}))
        << "the spawned tween must wait for the next Update";
    log.clear();
    Tick(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last", "spawned"}));
}

TEST_F(TweenEngineTest, CompletingItselfInsideItsStepEndsAtTheEndValue) {
    std::vector<float> steps;
    int done = 0;
    TweenHandle self;
    self = engine
               .To(0.0f, 3.0f, 1.0f,
                   [&](float v) {
                       steps.push_back(v);
                       // Complete calls this step again, nested, with the end value. The size is 2
                       // by then, so the test for 1 is what stops the recursion.
                       if (steps.size() == 1) self.Complete();
                   })
               .SetEase(Ease::Linear)
               .OnComplete([&] { ++done; });
    Tick(0.25f, 3);
    // The first step is a quarter of 3, the second comes from Complete; the ticks that follow add
    // nothing.
    EXPECT_EQ(steps, (std::vector<float>{0.75f, 3.0f}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenEngineTest, CallbackSurvivesThePoolGrowingUnderIt) {
    TweenEngine small(1);
    small.MakeCurrent();
    std::vector<int> seen;
    std::string label = "captured by value, long enough to live on the heap";
    small.To(0.0f, 1.0f, 1.0f, [&small, &seen, label](float) {
        // The pool starts with room for one, so creating 200 tweens forces it to grow while this
        // closure is still running. The read of label afterwards needs the captured string to be
        // intact.
        for (int i = 0; i < 200; ++i) small.To(0.0f, 1.0f, 1.0f, [](float) {});
        // The closure was relocated by the growth above if it ran from inside the pool.
        seen.push_back(static_cast<int>(label.size()));
    });
    small.Update(0.25f, 0.25f);
    small.Update(0.25f, 0.25f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], static_cast<int>(label.size()));
    // The original tween plus 200 from each of the two updates, none of which has reached its
    // duration of 1.
    EXPECT_EQ(small.ActiveCount(), 401);
    // Makes the fixture's engine current again before small is destroyed at the end of the scope.
    engine.MakeCurrent();
}

TEST_F(TweenEngineTest, StaleHandlesStayInertAfterTheirSlotIsReused) {
    int oldDone = 0;
    TweenHandle old = engine.To(0.0f, 1.0f, 0.0f, [](float) {}).OnComplete([&] { ++oldDone; });
    Tick(0.25f);
    ASSERT_EQ(oldDone, 1);

    float value = 0.0f;
    int newDone = 0;
    TweenHandle fresh = engine.To(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
                            .SetEase(Ease::Linear)
                            .OnComplete([&] { ++newDone; });
    // The rest of the test depends on this: old and fresh now refer to the same slot, so a stale
    // handle could do real harm if it were not told apart.
    ASSERT_EQ(engine.PoolSize(), 1u) << "the freed slot should have been reused";
    EXPECT_NE(old, fresh);

    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old.IsPlaying());
    EXPECT_EQ(old.Duration(), 0.0f);
    // Setters on a dead handle may still be chained but must reach nothing. A delay that got
    // through would stop fresh from playing, and a replaced completion would add 100 to oldDone.
    old.SetDelay(5.0f).SetEase(Ease::InOutBack).SetRealTime(false).OnComplete([&] {
        oldDone += 100;
    });
    old.Kill();
    old.Complete();
    EXPECT_EQ(engine.KillTarget(nullptr), 0);

    Tick(0.5f);
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(value, 0.5f);
    Tick(0.5f);
    EXPECT_EQ(newDone, 1);
    EXPECT_EQ(oldDone, 1);
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenEngineTest, HandleFromADestroyedEngineIsInertInItsSuccessor) {
    TweenHandle fromGone;
    {
        TweenEngine gone;
        gone.MakeCurrent();
        fromGone = gone.To(0.0f, 1.0f, 1.0f, [](float) {});
    }
    // Destroying the engine that is current must clear the pointer; handles asked in this state
    // report inactive.
    EXPECT_EQ(TweenEngine::Current(), nullptr);
    EXPECT_FALSE(fromGone.IsActive());

    engine.MakeCurrent();
    // Both handles belong to the first tween of their engine, so one that knew no more than a slot
    // number could kill this tween by mistake.
    TweenHandle live = engine.To(0.0f, 1.0f, 1.0f, [](float) {});
    fromGone.Kill();
    EXPECT_TRUE(live.IsActive());
}

TEST_F(TweenEngineTest, CallbacksRunInCreationOrderDespiteSlotReuse) {
    std::string order;
    TweenHandle a = engine.To(0.0f, 1.0f, 1.0f, [&](float) { order += 'a'; });
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { order += 'b'; });
    a.Kill();
    engine.To(0.0f, 1.0f, 1.0f, [&](float) { order += 'c'; });  // takes a's slot
    Tick(0.25f);
    // The third tween sits in an earlier slot than the second but was created after it, so walking
    // the slots in order would give "cb".
    EXPECT_EQ(order, "bc");
}

TEST_F(TweenEngineTest, SteadyChurnReusesSlotsInsteadOfGrowing) {
    int fired = 0;
    auto frame = [&] {
        engine.To(0.0f, 1.0f, 0.5f, [](float) {});
        engine.DelayedCall(0.0f, [&] { ++fired; });
        Tick(0.25f);
    };
    // A tween lives for two frames and a call for one, so ten frames are ample for the pool to
    // reach the size it then has to keep.
    for (int i = 0; i < 10; ++i) frame();
    const std::size_t warmed = engine.PoolSize();
    for (int i = 0; i < 1000; ++i) frame();
    EXPECT_EQ(engine.PoolSize(), warmed);
    // Each of the 10 + 1000 frames fires the call it created.
    EXPECT_EQ(fired, 1010);
}

// A tween that writes a float through a pointer must behave as one whose step callback stores
// the value: the same values in the same frames, and its end at the same place among the other
// tweens and the delayed calls. Two engines play the same random script, one with step
// callbacks, one with pointers; steps of other tweens log what the floats hold when they run.
class FieldTweens {
  public:
    // Logs the bit pattern rather than the value: printing a float as decimals would hide
    // differences in the last bits, and 0 and -0 would be equal under ==.
    static std::string Bits(float v) { return std::to_string(std::bit_cast<std::uint32_t>(v)); }

    explicit FieldTweens(bool pointers) : pointers_(pointers) {
        // Tweens hold pointers to these floats, so the vector must not reallocate; Make stops at
        // kMax to keep that true. The handles need it too, since Complete on an element can run
        // Ended, which may append another handle.
        values.reserve(kMax);
        handles.reserve(kMax);
    }

    struct Plan {
        float from, to, duration, delay;
        Ease ease;
        int loops;
        bool yoyo, realTime, resettable;
        int target;  // -1: none
    };

    void Make(const Plan& plan) {
        if (values.size() == kMax) return;
        // The index serves both vectors. Each Make appends one float and one handle, so they stay
        // in step and Ended(i) can look up either.
        const int i = static_cast<int>(values.size());
        values.push_back(-1.0f);
        float* v = &values.back();
        // The one place where the two worlds differ. Everything that follows must be set up
        // identically.
        TweenHandle h =
            pointers_ ? engine.To(v, plan.from, plan.to, plan.duration)
                      : engine.To(plan.from, plan.to, plan.duration, [v](float x) { *v = x; });
        h.SetEase(plan.ease).SetLoops(plan.loops, plan.yoyo).OnComplete([this, i] { Ended(i); });
        if (plan.delay > 0.0f) h.SetDelay(plan.delay);
        if (plan.realTime) h.SetRealTime();
        if (plan.resettable) h.SetFamily(TweenFamily::Resettable);
        if (plan.target >= 0) h.SetTarget(&targets[plan.target]);
        handles.push_back(h);
    }

    // A tween with a step of its own, which reads one of the floats.
    void MakeWatcher(int watched, float duration) {
        engine.To(0.0f, 1.0f, duration, [this, watched](float) {
            // Checked at each step, not once: before any float exists the index drawn is 0 and out
            // of range, but it can become valid later.
            if (static_cast<std::size_t>(watched) < values.size())
                log += "w" + Bits(values[static_cast<std::size_t>(watched)]) + " ";
        });
    }

    void MakeCall(int id, float delay, bool realTime) {
        engine.DelayedCall(
            delay, [this, id] { log += "c" + std::to_string(id) + " "; }, realTime);
    }

    // What a completion does depends only on which tween ended.
    void Ended(int i) {
        // Logged before the reactions below, since Complete can end another tween and log it from
        // inside this call.
        log += "e" + std::to_string(i) + "(" + Bits(values[static_cast<std::size_t>(i)]) + ") ";
        const int n = static_cast<int>(handles.size());
        // The picks depend on i and the number of handles alone, so both worlds choose alike. With
        // 40 handles, tween 15 kills 105 % 40 = 25 and, as 15 is a multiple of 3, makes a new
        // game-time tween of 0.3 s.
        if (i % 5 == 0) handles[static_cast<std::size_t>((i * 7) % n)].Kill();
        if (i % 7 == 0) handles[static_cast<std::size_t>((i * 3 + 1) % n)].Complete();
        if (i % 3 == 0)
            Make({0.5f, -2.0f, static_cast<float>(i % 4) * 0.1f, 0.0f, Ease::Default, 1, false,
                  i % 2 == 0, false, -1});
    }

    // The handles' view of every tween as well: slower, so not every frame.
    std::string State() {
        // The handles below belong to this world's engine, while the other world's may be the
        // current one.
        engine.MakeCurrent();
        std::string s = log + "| " + std::to_string(engine.ActiveCount()) + ":";
        for (std::size_t i = 0; i < values.size(); ++i) {
            const TweenHandle h = handles[i];
            s += " " + Bits(values[i]) + (h.IsActive() ? "a" : "") + (h.IsPlaying() ? "p" : "") +
                 Bits(h.Elapsed());
        }
        return s;
    }

    static constexpr std::size_t kMax = 3000;
    TweenEngine engine;
    std::vector<float> values;
    std::vector<TweenHandle> handles;
    int targets[4] = {};
    std::string log;

  private:
    bool pointers_;
};

TEST(TweenFieldTest, APointerTweenActsAsAStepStoringTheFloat) {
    FieldTweens withSteps(false);
    FieldTweens withPointers(true);
    std::mt19937 random(27);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto plan = [&] {
        const float u = unit(random);
        // Default is listed twice, which gives it two draws in five.
        const Ease eases[] = {Ease::Default, Ease::Default, Ease::Linear, Ease::InOutBack,
                              Ease::InOutBounce};
        FieldTweens::Plan s{};
        s.from = unit(random) * 4.0f - 2.0f;
        s.to = unit(random) * 4.0f - 2.0f;
        // A tenth have no duration, three tenths last 1 to 30 sixtieths of a second, so that they
        // tend to end right on a frame boundary, and the rest take any length up to 2 s.
        s.duration = u < 0.1f ? 0.0f
                     : u < 0.4f
                         ? static_cast<float>(1 + static_cast<int>(unit(random) * 30)) / 60.0f
                         : unit(random) * 2.0f;
        s.delay = unit(random) < 0.25f ? unit(random) * 0.5f : 0.0f;
        s.ease = eases[static_cast<int>(unit(random) * 4.99f)];
        const float l = unit(random);
        s.loops = l < 0.7f ? 1 : l < 0.9f ? 3 : -1;
        s.yoyo = unit(random) < 0.5f;
        s.realTime = unit(random) < 0.3f;
        s.resettable = unit(random) < 0.1f;
        s.target = unit(random) < 0.2f ? static_cast<int>(unit(random) * 3.99f) : -1;
        return s;
    };
    FieldTweens* worlds[] = {&withSteps, &withPointers};
    for (int frame = 1; frame <= 1200; ++frame) {
        // One draw of the script for the frame, played in both worlds.
        std::vector<FieldTweens::Plan> before;
        // These are made after the Update, so they meet their first one in the next frame; those
        // in before are stepped in the frame that made them.
        std::vector<FieldTweens::Plan> after;
        for (int k = static_cast<int>(unit(random) * 4.0f); k > 0; --k) before.push_back(plan());
        for (int k = static_cast<int>(unit(random) * 1.5f); k > 0; --k) after.push_back(plan());
        const float op = unit(random);
        const float pick = unit(random);
        // Taken from one world for both, which works because the sizes are checked to be equal at
        // the end of each frame.
        const int watched = static_cast<int>(pick * static_cast<float>(withSteps.values.size()));
        const float u = unit(random);
        const float realDt = frame % 400 == 0 ? 3.0f
                             : u < 0.7f       ? 1.0f / 60.0f
                                              : unit(random) * 0.05f;
        const float gameDt = frame % 300 < 40 ? 0.0f : realDt;
        for (FieldTweens* w : worlds) {
            w->engine.MakeCurrent();
            w->engine.BeginFrame();
            for (const FieldTweens::Plan& s : before) w->Make(s);
            if (frame % 3 == 0) w->MakeWatcher(watched, pick * 2.0f);
            if (frame % 4 == 0) w->MakeCall(frame, pick, frame % 8 == 0);
            const std::size_t n = w->handles.size();
            const std::size_t some = static_cast<std::size_t>(pick * static_cast<float>(n));
            // One draw decides among bands that don't overlap, so a frame gets at most one of
            // these: 5% kill, 3% complete, 2% change a delay, 1% kill a target and 0.5% kill the
            // family.
            if (n > 0 && op < 0.05f) w->handles[some].Kill();
            if (n > 0 && op >= 0.05f && op < 0.08f) w->handles[some].Complete();
            if (n > 0 && op >= 0.08f && op < 0.1f) w->handles[some].SetDelay(pick);
            if (op >= 0.1f && op < 0.11f) w->engine.KillTarget(&w->targets[frame % 4]);
            if (op >= 0.11f && op < 0.115f) w->engine.KillFamily(TweenFamily::Resettable);
            if (frame % 500 == 0) w->engine.KillAll();
            w->engine.Update(gameDt, realDt);
            for (const FieldTweens::Plan& s : after) w->Make(s);
        }
        ASSERT_EQ(withPointers.log, withSteps.log) << "frame " << frame;
        ASSERT_EQ(withPointers.engine.ActiveCount(), withSteps.engine.ActiveCount());
        ASSERT_EQ(withPointers.values.size(), withSteps.values.size());
        // Compares bits, so that even a difference in rounding between the two ways of writing
        // counts as a failure.
        for (std::size_t i = 0; i < withSteps.values.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(withPointers.values[i]),
                      std::bit_cast<std::uint32_t>(withSteps.values[i]))
                << "float " << i << " in frame " << frame;
        // State includes the log, so it has to be taken before the logs are cleared below.
        if (frame % 25 == 0) {
            ASSERT_EQ(withPointers.State(), withSteps.State()) << "frame " << frame;
        }
        withSteps.log.clear();
        withPointers.log.clear();
    }
    // Makes sure the script really produced tweens in bulk, as two idle worlds would agree as
    // well.
    EXPECT_GT(withSteps.values.size(), 2000u);
}

TEST(EaseTest, EndpointsAreExactAndInOutCurvesAreSymmetric) {
    const Ease eases[] = {Ease::Default, Ease::InOutBack, Ease::InOutBounce, Ease::Linear};
    for (Ease e : eases) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // Times outside 0 to 1 are clamped to the end values, not extrapolated along the curve.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
    // Default is left out because it is no in-out curve: at 0.25 and 0.75 it gives 0.4375 + 0.9375
    // = 1.375, not 1.
    for (Ease e : {Ease::InOutBack, Ease::InOutBounce, Ease::Linear}) {
        SCOPED_TRACE(static_cast<int>(e));
        for (float t = 0.05f; t < 1.0f; t += 0.1f)
            EXPECT_NEAR(Evaluate(e, t) + Evaluate(e, 1.0f - t), 1.0f, 1e-5f) << t;
    }
}

TEST(EaseTest, KnownValuesAlongEachCurve) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutBack is meant to leave the range 0 to 1, by 0.0375 below at 0.1 and by the same amount
    // above at 0.9, so a clamp on the result would fail here. Default at 0.25 is 1 - 0.75^2 =
    // 0.4375.
    const Case cases[] = {
        {Ease::Default, 0.5f, 0.75f},      {Ease::Default, 0.25f, 0.4375f},
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.1f, -0.0375f}, {Ease::InOutBack, 0.9f, 1.0375f},
        {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.9f, 0.97f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f)
            << static_cast<int>(c.ease) << " at " << c.t;
}

}  // namespace
}  // namespace platform
