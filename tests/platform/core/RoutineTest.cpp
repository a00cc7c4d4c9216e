/*
 * Checks when a coroutine started on a component runs, waits, resumes and ends, and that its frame
 * goes back to the pool. Small routine functions write lines such as "co:end@3" (name, then frame
 * number) to the fixture's log; a test starts them on an owner, moves the engine on with Step, and
 * compares what Take drains from the log. Because the lines stand in the order they were written,
 * one comparison checks both the frame and the order within it. Many tests end by comparing
 * FramePool::Outstanding() with the value from before the body, so a leaked frame fails them even
 * when the log is right.
 */
#include "platform/core/Routine.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/core/EngineFixture.h"
#include "platform/core/FramePool.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"

namespace platform {
namespace {

// Owns routines without writing to the log every frame.
class Owner : public Component {};

// Sets a flag when the routine's frame is destroyed, however the routine ended.
struct Guard {
    bool* gone;
    ~Guard() { *gone = true; }
};

// The name is taken by value, so it lives in the coroutine frame and survives the waits, while the
// log is held by reference and must outlive the routine. With `frames` at 0 the loop never
// suspends, so both lines carry the same frame and the routine has ended by the time StartRoutine
// returns.
Routine Frames(Lines& log, std::string name, int frames) {
    log.push_back(At(name + ":begin"));
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    log.push_back(At(name + ":end"));
}

// Has no way out of its loop, so it ends just by being stopped; `gone` then tells that the frame
// itself was destroyed. The wait comes before the log line, so a routine started before frame 1
// writes its first line at frame 1 and then one per frame.
Routine Forever(Lines& log, std::string name, bool* gone) {
    // A local of the coroutine is part of its frame, so destroying the suspended frame runs this
    // destructor too.
    Guard guard{gone};
    for (;;) {
        co_await NextFrame();
        log.push_back(At(name));
    }
}

// Writes nothing until the wait is over, so the frame in its one line is the frame of the resume.
// `realtime` picks the clock that ignores the time scale.
Routine Seconds(Lines& log, std::string name, float seconds, bool realtime) {
    if (realtime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    log.push_back(At(name));
}

// Each level awaits the next; the innermost waits `frames` frames.
Routine Chain(Component& owner, Lines& log, int depth, int frames) {
    // The bottom level writes no line of its own: it starts the leaf and ends when the leaf does.
    // Chain(2, n) is thus four routines deep: two levels, this one and the leaf.
    if (depth == 0) {
        co_await owner.StartRoutine(Frames(log, "leaf", frames));
        co_return;
    }
    const std::string name = "level" + std::to_string(depth);
    log.push_back(At(name + ":begin"));
    // StartRoutine runs the child up to its first wait before co_await sees the handle. The begin
    // lines therefore come out from the top level down, and the end lines from the leaf up.
    co_await owner.StartRoutine(Chain(owner, log, depth - 1, frames));
    log.push_back(At(name + ":end"));
}

class RoutineTest : public EngineTest {
  protected:
    // The reference stays owned by the engine; a test that destroys the object must not use it
    // after the destruction has taken effect.
    Owner& MakeOwner(const std::string& name = "owner", GameObject* parent = nullptr) {
        return engine.CreateObject(name, parent).AddComponent<Owner>();
    }
    // Taken while the fixture is built, before the test body starts a routine, so the tests
    // compare against a difference and do not rely on the pool being empty.
    std::size_t poolBaseline = FramePool::Outstanding();
};

TEST_F(RoutineTest, BodyRunsAtOnceToItsFirstWaitAndResumesAfterTheUpdates) {
    auto& first = Spawn("first");
    Spawn("second");
    RoutineHandle handle;
    // The update starts the routine in frame 2 alone; without the check, frame 3 would start a
    // second one and overwrite the handle.
    first.onUpdate = [&](Recorder& self) {
        if (frame() != 2) return;
        handle = self.StartRoutine(Frames(log, "co", 1));
        self.Note("started");
    };
    // Frame 1 is run and its lines dropped, so that the comparisons below start at frame 2.
    Step();
    Take();

    Step();
    // "co:begin" stands before "first:started", so the body ran inside StartRoutine, and before
    // the second object's update.
    EXPECT_EQ(Take(), (Lines{"first:Update@2", "co:begin@2", "first:started", "second:Update@2"}));
    EXPECT_TRUE(handle.IsRunning());
    Step();
    // The one-frame wait ends in frame 3, behind both updates: routines resume in a pass of their
    // own after the update pass.
    EXPECT_EQ(Take(), (Lines{"first:Update@3", "second:Update@3", "co:end@3"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
}

// One wait of `seconds` at a fixed step `dt`, begun after `startFrame` frames. The resume is due
// in frame startFrame + frames: for "Tenth" that is 3 + 10 = 13.
struct WaitCase {
    const char* name;
    float dt;
    float seconds;
    int startFrame;
    int frames;  // until the resume
};

class WaitForSecondsFrames : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitForSecondsFrames, ResumesOnTheExactFrame) {
    const WaitCase& c = GetParam();
    auto& owner = MakeOwner();
    // The clock runs for a while before the wait begins, so that rounding gathered in the running
    // time gets a chance to shift the result: 36000 frames of 1/60 s are 600 s.
    Step(c.startFrame, c.dt);
    owner.StartRoutine(Seconds(log, "resumed", c.seconds, false));
    // One frame short of the target the log must still be empty, which catches an early resume;
    // the single step after it catches a late one. For the zero wait this is Step(0), so it checks
    // that the routine did not run on inside StartRoutine.
    Step(c.frames - 1, c.dt);
    EXPECT_TRUE(Take().empty());
    Step(1, c.dt);
    EXPECT_EQ(Take(), (Lines{"resumed@" + std::to_string(c.startFrame + c.frames)}));
}

// 1/60 and 1/30 round up in float, 0.02 rounds down; none may shift the frame.
INSTANTIATE_TEST_SUITE_P(
    Routine, WaitForSecondsFrames,
    ::testing::Values(WaitCase{"Sixtieth", 1.0f / 60.0f, 1.0f, 1, 60},
                      WaitCase{"SixtiethAfterTenMinutes", 1.0f / 60.0f, 1.0f, 36000, 60},
                      WaitCase{"Fiftieth", 0.02f, 1.0f, 1, 50},
                      WaitCase{"Tenth", 0.1f, 1.0f, 3, 10},
                      WaitCase{"ThirtiethHalfSecond", 1.0f / 30.0f, 0.5f, 1, 15},
                      WaitCase{"LongWait", 1.0f / 60.0f, 2.5f, 7, 150},
                      WaitCase{"Exact", 0.25f, 1.0f, 1, 4},
                      WaitCase{"ZeroLastsOneFrame", 1.0f / 60.0f, 0.0f, 1, 1},
                      WaitCase{"HourAtFiftieths", 0.02f, 3600.0f, 1, 180'000}),
    [](const auto& info) { return std::string(info.param.name); });

// Both waits begin in frame 1 and need 0.5 / 0.1 = 5 frames of their own clock. The realtime one
// ends in frame 6 although the scale is 0. The game one gains nothing up to frame 301, then needs
// frames 302 to 306 once the scale is 1 again.
TEST_F(RoutineTest, AtTimeScaleZeroGameWaitsStandStillAndRealtimeWaitsProceed) {
    auto& owner = MakeOwner();
    Step();
    Time::SetTimeScale(0.0f);
    owner.StartRoutine(Seconds(log, "game", 0.5f, false));
    owner.StartRoutine(Seconds(log, "real", 0.5f, true));
    Step(300, 0.1f);
    EXPECT_EQ(Take(), (Lines{"real@6"}));
    Time::SetTimeScale(1.0f);
    Step(4, 0.1f);
    // Four frames at scale 1 make 0.4 s, so a line here would mean that some of the frozen time
    // had been counted.
    EXPECT_TRUE(Take().empty());
    Step(1, 0.1f);
    EXPECT_EQ(Take(), (Lines{"game@306"}));
}

// The ways to end a routine from outside; RoutineStops runs the same scene once for each.
enum class Stop {
    DeactivateObject,
    DeactivateParent,
    DestroyObject,
    DestroyParent,
    DestroyComponent,
    StopAllRoutines,
    StopRoutine,
    HandleStop
};

// What one way of stopping is expected to do to the target, to its sibling on the same component,
// and to the object.
struct StopCase {
    const char* name;
    Stop how;
    bool deferred;       // takes effect at the end of the next frame
    bool siblingStops;   // the owner's other routine stops too
    bool reactivatable;  // the object can be switched back on afterwards
};

class RoutineStops : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

// Two endless routines share one owner and a third runs on another object. After the stop, the
// test checks that the target is gone, that the sibling went or stayed as the case says, and that
// the third was left alone.
TEST_P(RoutineStops, ForGoodAndFreesItsFrame) {
    const StopCase& c = GetParam();
    GameObject& parent = engine.CreateObject("parent");
    Owner& owner = MakeOwner("owner", &parent);
    Owner& bystander = MakeOwner("bystander");
    bool targetGone = false, siblingGone = false, bystanderGone = false;
    const RoutineHandle target = owner.StartRoutine(Forever(log, "target", &targetGone));
    const RoutineHandle sibling = owner.StartRoutine(Forever(log, "sibling", &siblingGone));
    const RoutineHandle other = bystander.StartRoutine(Forever(log, "other", &bystanderGone));
    // Frames 1 and 2 run before the stop, so each routine has written two lines.
    Step(2);

    switch (c.how) {
        case Stop::DeactivateObject:
            owner.gameObject().SetActive(false);
            break;
        case Stop::DeactivateParent:
            parent.SetActive(false);
            break;
        case Stop::DestroyObject:
            engine.Destroy(owner.gameObject());
            break;
        case Stop::DestroyParent:
            engine.Destroy(parent);
            break;
        case Stop::DestroyComponent:
            engine.Destroy(owner);
            break;
        case Stop::StopAllRoutines:
            owner.StopAllRoutines();
            break;
        case Stop::StopRoutine:
            owner.StopRoutine(target);
            break;
        case Stop::HandleStop:
            target.Stop();
            break;
    }
    // Frame 3 is where a deferred destroy still lets the routines run once more; frames 4 and 5
    // would show a routine that was not stopped after all.
    Step(3);
    // Switching the objects back on must not revive a stopped routine. Both are switched on
    // because the case may have turned off either one; for the cases that turned off neither, the
    // calls ask for the state already there.
    if (c.reactivatable) {
        parent.SetActive(true);
        owner.gameObject().SetActive(true);
        Step(3);
    }

    // A destroy asked for after frame 2 is carried out at the end of frame 3, behind the routine
    // pass, so "target@3" is still written. The other ways act at once and leave "target@2" as the
    // last line.
    const int last = c.deferred ? 3 : 2;
    EXPECT_EQ(Of("target@").back(), "target@" + std::to_string(last));
    // One line per frame from frame 1 on makes the number of lines equal to the last frame, so a
    // missed or doubled resume shows up here.
    EXPECT_EQ(Of("target@").size(), static_cast<std::size_t>(last));
    EXPECT_TRUE(targetGone);
    // The handle is asked after its routine is gone, and in the destroy cases after its owner is
    // gone as well; it must still answer.
    EXPECT_FALSE(target.IsRunning());
    EXPECT_EQ(siblingGone, c.siblingStops);
    EXPECT_EQ(sibling.IsRunning(), !c.siblingStops);
    EXPECT_FALSE(bystanderGone);
    EXPECT_TRUE(other.IsRunning());
    // The bystander's frame is still held, and the sibling's too where it goes on: one or two
    // above the baseline.
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline + (c.siblingStops ? 1 : 2));
    EXPECT_EQ(engine.routines().RunningCount(), c.siblingStops ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Routine, RoutineStops,
    ::testing::Values(StopCase{"DeactivateObject", Stop::DeactivateObject, false, true, true},
                      StopCase{"DeactivateParent", Stop::DeactivateParent, false, true, true},
                      StopCase{"DestroyObject", Stop::DestroyObject, true, true, false},
                      StopCase{"DestroyParent", Stop::DestroyParent, true, true, false},
                      StopCase{"DestroyComponent", Stop::DestroyComponent, true, true, false},
                      StopCase{"StopAllRoutines", Stop::StopAllRoutines, false, true, true},
                      StopCase{"StopRoutine", Stop::StopRoutine, false, false, true},
                      StopCase{"HandleStop", Stop::HandleStop, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The leaf begins in frame 1 and waits twice, so it ends in frame 3. Both levels above it then
// finish in that same frame; a frame lost at each level would put "level2:end" at frame 5.
TEST_F(RoutineTest, AwaitedChildResumesItsParentsInTheFrameItEnds) {
    auto& owner = MakeOwner();
    Step();
    const RoutineHandle top = owner.StartRoutine(Chain(owner, log, 2, 2));
    EXPECT_EQ(Take(), (Lines{"level2:begin@1", "level1:begin@1", "leaf:begin@1"}));
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(top.IsRunning());
    Step();
    EXPECT_EQ(Take(), (Lines{"leaf:end@3", "level1:end@3", "level2:end@3"}));
    EXPECT_FALSE(top.IsRunning());
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
}

// With no wait in the leaf, each child has ended before its parent awaits it, so the whole chain
// completes inside the outer StartRoutine call, without a Step.
TEST_F(RoutineTest, ChildThatEndsAtOnceLetsItsParentGoOnAtOnce) {
    auto& owner = MakeOwner();
    Step();
    const RoutineHandle top = owner.StartRoutine(Chain(owner, log, 2, 0));
    EXPECT_EQ(Take(), (Lines{"level2:begin@1", "level1:begin@1", "leaf:begin@1", "leaf:end@1",
                             "level1:end@1", "level2:end@1"}));
    EXPECT_FALSE(top.IsRunning());
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
}

// The first wait moves the rest of the body into the routine pass, so the child is started while
// that pass is under way.
Routine StartsChildInThePass(Component& owner, Lines& log) {
    co_await NextFrame();
    co_await owner.StartRoutine(Frames(log, "child", 1));
    log.push_back(At("parent:end"));
}

// The parent resumes in frame 1 and starts the child there. If the running pass also served waits
// added during it, "child:end" would come out at frame 1 and the child's wait would have lasted no
// time.
TEST_F(RoutineTest, ChildStartedFromTheRoutinePassWaitsForTheNextFrame) {
    auto& owner = MakeOwner();
    owner.StartRoutine(StartsChildInThePass(owner, log));
    Step();
    EXPECT_EQ(Take(), (Lines{"child:begin@1"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"child:end@2", "parent:end@2"}));
}

Routine AwaitTween(Lines& log, TweenHandle tween) {
    co_await WaitForTween(tween);
    log.push_back(At("resumed"));
}

TEST_F(RoutineTest, WaitForTweenResumesInTheFrameTheTweenEnds) {
    auto& owner = MakeOwner();
    // Lasts 0.5 / 0.25 = 2 frames. The completion callback writes its own line, so the test also
    // sees that the waiter resumes after the callback.
    const TweenHandle done = engine.tweens().To(0.0f, 1.0f, 0.5f, [](float) {}).OnComplete([this] {
        log.push_back(At("completed"));
    });
    owner.StartRoutine(AwaitTween(log, done));
    Step(2, 0.25f);
    // Right after the tween pass: a chain of tweens has no idle frame between its links.
    EXPECT_EQ(Take(), (Lines{"completed@2", "resumed@2"}));

    TweenHandle killed = engine.tweens().To(0.0f, 1.0f, 10.0f, [](float) {});
    owner.StartRoutine(AwaitTween(log, killed));
    Step(1, 0.25f);
    // A killed tween ends its wait as well, but not inside Kill: the log is still empty
    // afterwards, and the waiter resumes in frame 4.
    killed.Kill();
    EXPECT_TRUE(Take().empty());
    Step(1, 0.25f);
    EXPECT_EQ(Take(), (Lines{"resumed@4"}));

    // `done` ended in frame 2, so the routine passes the wait without suspending and writes its
    // line inside StartRoutine, with frame 4 still current.
    owner.StartRoutine(AwaitTween(log, done));
    EXPECT_EQ(Take(), (Lines{"resumed@4"})) << "an ended tween is no wait at all";
}

TEST_F(RoutineTest, TweenWaitersStoppedOrResumedLeaveTheOthersOnTime) {
    // Waits on tweens are counted to spare the pass after the tweens; stops and resumes of
    // some waiters must not lose the others' place right after the tween pass.
    auto& owner = MakeOwner();
    auto& other = MakeOwner("other");
    // The setter does nothing; the tween's length is all that matters here.
    const auto tween = [&](float seconds) {
        return engine.tweens().To(0.0f, 1.0f, seconds, [](float) {});
    };
    // Tweens of 10 s cannot end in the four frames of 0.25 s run here, so these two waiters leave
    // only through the stop and the destroy below.
    const RoutineHandle stopped = owner.StartRoutine(AwaitTween(log, tween(10.0f)));
    other.StartRoutine(AwaitTween(log, tween(10.0f)));
    const TweenHandle first = tween(0.5f);
    owner.StartRoutine(AwaitTween(log, first));
    Step(1, 0.25f);
    // One waiter is taken out at once, the other by a destroy that takes effect at the end of the
    // frame. The wait on `first` is still due after 0.5 / 0.25 = 2 frames, in frame 2.
    stopped.Stop();
    engine.Destroy(other.gameObject());
    Step(1, 0.25f);
    EXPECT_EQ(Take(), (Lines{"resumed@2"}));
    // The slots of the stopped ones are taken again.
    owner.StartRoutine(AwaitTween(log, tween(0.25f)));
    // Both begin after frame 2, so 0.25 s ends in frame 3 and 0.5 s in frame 4.
    owner.StartRoutine(AwaitTween(log, tween(0.5f)));
    Step(2, 0.25f);
    EXPECT_EQ(Take(), (Lines{"resumed@3", "resumed@4"}));
}

// SelfEndName uses these values as array indices, so its names must stay in this order.
enum class SelfEnd { Deactivate, Destroy, DestroyImmediate };

// Ends the object that runs this very routine, from inside its body. Writing "after" shows that
// the body carries on to its next wait.
Routine EndsItsOwnObject(Component& owner, Lines& log, SelfEnd how, bool* gone) {
    Guard guard{gone};
    // Without this wait the object would be ended from inside StartRoutine and not from the
    // routine pass.
    co_await NextFrame();
    log.push_back(At("before"));
    GameObject& object = owner.gameObject();
    switch (how) {
        case SelfEnd::Deactivate:
            object.SetActive(false);
            break;
        case SelfEnd::Destroy:
            object.engine().Destroy(object);
            break;
        case SelfEnd::DestroyImmediate:
            object.engine().DestroyImmediate(object);
            break;
    }
    // The frame must outlive the code still running in it.
    log.push_back(*gone ? "frame-freed-while-running" : At("after"));
    // The stop takes effect here: the frame is freed instead of being resumed, so "never" must not
    // appear in the log.
    co_await NextFrame();
    log.push_back(At("never"));
}

class RoutineEndsOwnObject : public RoutineTest, public ::testing::WithParamInterface<SelfEnd> {};

TEST_P(RoutineEndsOwnObject, StopsAtItsNextWait) {
    auto& owner = MakeOwner();
    // The Ref tells later whether the object still exists; a plain reference could not be asked
    // that after a destroy.
    const Ref<GameObject> object = owner.gameObject();
    bool gone = false;
    const RoutineHandle handle =
        owner.StartRoutine(EndsItsOwnObject(owner, log, GetParam(), &gone));
    Step(3);
    // Deactivation leaves the object in place, so it is switched on again to show that the routine
    // does not come back. After either destroy the Ref is empty and this is skipped.
    if (object) object->SetActive(true);
    Step(3);
    EXPECT_EQ(Take(), (Lines{"before@1", "after@1"}));
    EXPECT_TRUE(gone);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
}

std::string SelfEndName(const ::testing::TestParamInfo<SelfEnd>& info) {
    constexpr const char* kNames[] = {"Deactivate", "Destroy", "DestroyImmediate"};
    // Indexed by the enum's value, so a new SelfEnd needs its name at the matching place.
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Routine, RoutineEndsOwnObject,
                         ::testing::Values(SelfEnd::Deactivate, SelfEnd::Destroy,
                                           SelfEnd::DestroyImmediate),
                         SelfEndName);

// The component's own object is never switched off, just its parent, so the check has to look at
// the whole hierarchy. The refused start returns a handle that is not running, keeps no frame, and
// logs one error naming the object.
TEST_F(RoutineTest, StartOnAnInactiveObjectLogsAnErrorAndDoesNothing) {
    GameObject& parent = engine.CreateObject("Holster");
    Owner& owner = MakeOwner("Pistol", &parent);
    parent.SetActive(false);
    const RoutineHandle handle = owner.StartRoutine(Frames(log, "co", 1));
    Step(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(log.empty()) << "the body must not run";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Pistol"), std::string::npos) << Errors()[0];
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

// The handle is held by value in the frame, so the wait does not depend on the caller's variable.
Routine AwaitRoutine(Lines& log, std::string name, RoutineHandle other) {
    co_await other;
    log.push_back(At(name));
}

// When an object goes, a waiter on it must not be woken by the end of a routine that went
// with it; a waiter elsewhere goes on.
class WaiterOnAGoneObject : public RoutineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WaiterOnAGoneObject, StaysStoppedWhileAWaiterElsewhereGoesOn) {
    const bool destroy = GetParam();
    Owner& owner = MakeOwner("owner");
    Owner& watcher = MakeOwner("watcher");
    bool awaitedGone = false;
    const RoutineHandle awaited = owner.StartRoutine(Forever(log, "awaited", &awaitedGone));
    // This waiter sits on the object that is about to go, the next one on an object that stays;
    // both await the same routine.
    const RoutineHandle same = owner.StartRoutine(AwaitRoutine(log, "same-object", awaited));
    watcher.StartRoutine(AwaitRoutine(log, "other-object", awaited));
    Step();

    if (destroy)
        engine.Destroy(owner.gameObject());
    else
        owner.gameObject().SetActive(false);
    // Two frames, since a destroy takes effect at the end of the first and the waiter elsewhere
    // may need the next pass to resume.
    Step(2);
    EXPECT_TRUE(awaitedGone);
    EXPECT_FALSE(same.IsRunning());
    // Ending the awaited routine first and waking its waiters before they are stopped would let
    // this line through.
    EXPECT_TRUE(Of("same-object@").empty());
    EXPECT_EQ(Of("other-object@").size(), 1u);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
}

INSTANTIATE_TEST_SUITE_P(Routine, WaiterOnAGoneObject, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Destroyed" : "Deactivated");
});

// Calls `then` from the waiter's own body, so whatever it does happens at the point where the
// waiter resumes.
Routine AwaitThen(Lines& log, RoutineHandle other, std::function<void()> then) {
    co_await other;
    log.push_back(At("waiter"));
    then();
}

// Stopping an awaited routine never runs its waiter inside the stopping call: the waiter
// resumes in the routine pass, after the object's OnDisable; switching the object back on
// from there delivers OnEnable.
TEST_F(RoutineTest, WaitersOfAStoppedRoutineResumeInTheRoutinePass) {
    enum class How { Stop, StopAllRoutines, Deactivate };
    const std::pair<How, const char*> cases[] = {{How::Stop, "Stop"},
                                                 {How::StopAllRoutines, "StopAllRoutines"},
                                                 {How::Deactivate, "SetActive(false)"}};
    for (const auto& [how, name] : cases) {
        for (const bool fromUpdate : {false, true}) {
            SCOPED_TRACE(std::string(name) + (fromUpdate ? " from Update" : " between frames"));
            Recorder& x = Spawn("x");
            Owner& y = MakeOwner("y");
            bool gone = false;
            const RoutineHandle awaited = x.StartRoutine(Forever(log, "awaited", &gone));
            // For the deactivated case this switches the object back on and causes OnEnable; in
            // the other two cases the object is already on and no OnEnable is expected.
            y.StartRoutine(AwaitThen(log, awaited, [&x] { x.gameObject().SetActive(true); }));
            Step();
            // A stop between frames happens in the current frame, one from Update in the frame
            // about to be stepped.
            const int stopFrame = frame() + (fromUpdate ? 1 : 0);
            auto stop = [&] {
                switch (how) {
                    case How::Stop:
                        awaited.Stop();
                        break;
                    case How::StopAllRoutines:
                        x.StopAllRoutines();
                        break;
                    case How::Deactivate:
                        x.gameObject().SetActive(false);
                        break;
                }
                // Written once the stopping call is back; a "waiter" line in front of it would
                // mean the waiter ran inside that call.
                log.push_back("stop returned");
            };
            bool stopped = false;
            if (fromUpdate) {
                x.onUpdate = [&](Recorder&) {
                    // The exchange hands back the old flag, so the stop is made in the first
                    // Update alone.
                    if (!std::exchange(stopped, true)) stop();
                };
            }
            Take();
            if (!fromUpdate) stop();
            Step();
            const Lines got = Take();
            // Built in the order the events must happen. First round, Stop between frames at frame
            // 1: "stop returned", "x:Update@2", "waiter@2". Second round, Stop from Update in
            // frame 4: "x:Update@4", "stop returned", "waiter@4".
            Lines want;
            if (fromUpdate) want.push_back("x:Update@" + std::to_string(stopFrame));
            if (how == How::Deactivate) want.push_back("x:OnDisable");
            want.push_back("stop returned");
            // After a stop between frames x still updates in the next frame, unless it was
            // deactivated; then it has no update before the waiter switches it on.
            if (!fromUpdate && how != How::Deactivate)
                want.push_back("x:Update@" + std::to_string(stopFrame + 1));
            want.push_back("waiter@" + std::to_string(fromUpdate ? stopFrame : stopFrame + 1));
            if (how == How::Deactivate) want.push_back("x:OnEnable");
            EXPECT_EQ(got, want);
            EXPECT_TRUE(x.gameObject().activeInHierarchy());
            EXPECT_TRUE(gone);
            // Both objects go at once, so the next round starts with fresh ones, and the lines
            // their end may write are dropped.
            engine.DestroyImmediate(x.gameObject());
            engine.DestroyImmediate(y.gameObject());
            Take();
        }
    }
}

// Starts an endless routine while the component is being destroyed, once alone and once with its
// object. It must neither run nor hold a frame.
TEST_F(RoutineTest, RoutineStartedFromOnDestroyIsRefused) {
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "component destroyed alone" : "with its object");
        // Cleared so that the error count at the end of the round covers this round alone.
        trace.Clear();
        Take();
        auto& doomed = Spawn("doomed");
        bool unused = false;
        RoutineHandle late;
        doomed.onDestroy = [&](Recorder& self) {
            late = self.StartRoutine(Forever(log, "late", &unused));
        };
        Step();
        if (alone)
            engine.Destroy(doomed);
        else
            engine.Destroy(doomed.gameObject());
        Step(3);
        EXPECT_FALSE(late.IsRunning());
        EXPECT_TRUE(Of("late@").empty());
        EXPECT_EQ(engine.routines().RunningCount(), 0u);
        EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
        EXPECT_EQ(Errors().size(), 1u);
    }
}

// Starts a routine each second that waits, then awaits a child.
class Pulser : public Component {
  public:
    // Counts the pulses that got past both waits, so it also proves that the awaited child let its
    // parent go on.
    int ended = 0;

  protected:
    void Update() override {
        // Holds in frames 1, 61, 121 and so on, which is what makes the counts in the test below
        // exact.
        if (Time::frameCount() % 60 == 1) StartRoutine(Pulse());
    }

  private:
    Routine Blink() { co_await NextFrame(); }
    Routine Pulse() {
        co_await WaitForSeconds(0.25f);
        co_await StartRoutine(Blink());
        ++ended;
    }
};

// Frames 61 to 660 start ten more pulses, at 61, 121 up to 601, so `ended` goes from 1 to 11. None
// of them may take memory from the heap, since the frames freed by the first pulse can be used
// again.
TEST_F(RoutineTest, SteadyLoopOfRoutinesStopsReachingTheHeap) {
    Pulser& pulser = engine.CreateObject("pulser").AddComponent<Pulser>();
    Step(60);
    ASSERT_EQ(pulser.ended, 1);
    // Read after one full pulse, because the first use of the pool may have to allocate.
    const std::size_t heap = FramePool::HeapAllocations();
    Step(600);
    EXPECT_EQ(pulser.ended, 11);
    EXPECT_EQ(FramePool::HeapAllocations(), heap);
    EXPECT_EQ(FramePool::Outstanding(), poolBaseline);
}

}  // namespace
}  // namespace platform
