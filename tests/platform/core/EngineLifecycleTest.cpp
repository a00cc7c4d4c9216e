/*
 * Pins down when the engine makes each lifecycle call, by stepping it frame by frame and comparing
 * the shared log with the exact lines expected. Recorders write their calls to that log, and hooks
 * set on them act from inside a call: they destroy, create, move or switch objects while the
 * engine is walking them. Take() empties the log, so each comparison covers just what happened
 * since the previous one. Object::LiveCount() is compared with an earlier baseline to show that
 * nothing is left over. The last two tests use engines of their own to check which one is current.
 */
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/SettingsStore.h"

namespace platform {
namespace {

// The callable is taken by value, so it lives in the coroutine's own frame and is still there when
// the routine resumes. Started between frames, the routine calls it in the very next step: started
// before the first step, it logs in frame 1.
Routine AfterNextFrame(std::function<void()> then) {
    co_await NextFrame();
    then();
}

using EngineLifecycleTest = EngineTest;

// The expected log is the frame's order: Start, Update, routines, tweens, destruction, then the
// scene load. A step moved within the engine's frame shows up here as a reordered line.
TEST_F(EngineLifecycleTest, OneFrameRunsItsStepsInOrder) {
    engine.RegisterScene("Next", [this](Engine& e) { Add(e.CreateObject("next"), "next"); });
    engine.SubscribeSceneLoaded(
        [this](const std::string& name, int) { log.push_back("loaded:" + name); });
    auto& r = Spawn("r");
    r.onStart = [](Recorder& self) {
        // Time and input are already this frame's when the first component starts.
        self.Note(At(Input::GetButtonDown("Fire") ? "fire-down" : "fire-missing"));
        EXPECT_EQ(Time::deltaTime(), kDt);
    };
    // Both requests are made in the middle of the frame, yet the routine and the tween still run
    // before either takes effect. The old object is gone before the new scene's first Awake.
    r.onUpdate = [this](Recorder& self) {
        engine.Destroy(self.gameObject());
        EXPECT_TRUE(engine.LoadScene("Next"));
    };
    r.StartRoutine(AfterNextFrame([this] { log.push_back(At("routine")); }));
    engine.tweens().DelayedCall(0.0f, [this] { log.push_back(At("tween")); });
    engine.input().QueueButton("Fire", true);
    // Drops the Awake and OnEnable lines logged by Spawn, so the comparison below starts at the
    // frame itself.
    Take();

    Step();
    EXPECT_EQ(Take(),
              (Lines{"r:Start", "r:fire-down@1", "r:Update@1", "routine@1", "tween@1",
                     "r:OnDisable", "r:OnDestroy", "next:Awake", "next:OnEnable", "loaded:Next"}));
}

// The walks follow the order in which components were added across the whole engine: a3 sits on
// the same object as a, but comes after b because it was added later.
TEST_F(EngineLifecycleTest, AwakeAndEnableAtCreationThenStartBeforeTheFirstUpdate) {
    auto& a = Spawn("a");
    Add(a.gameObject(), "a2");
    Spawn("b");
    Add(a.gameObject(), "a3");  // creation order, not hierarchy order
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a:OnEnable", "a2:Awake", "a2:OnEnable", "b:Awake",
                             "b:OnEnable", "a3:Awake", "a3:OnEnable"}));

    // Start runs as a full pass of its own: b and a3 have started before a gets its first Update.
    Step();
    EXPECT_EQ(Take(), (Lines{"a:Start", "a2:Start", "b:Start", "a3:Start", "a:Update@1",
                             "a2:Update@1", "b:Update@1", "a3:Update@1"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"a:Update@2", "a2:Update@2", "b:Update@2", "a3:Update@2"}));

    // Asked for between frames, the destruction waits for the end of the next one, so the object
    // still gets its Update in frame 3. All its components are then disabled before the first of
    // them is destroyed.
    engine.Destroy(a.gameObject());
    EXPECT_TRUE(Take().empty()) << "destroyed before the end of a frame";
    Step();
    EXPECT_EQ(Take(), (Lines{"a:Update@3", "a2:Update@3", "b:Update@3", "a3:Update@3",
                             "a:OnDisable", "a2:OnDisable", "a3:OnDisable", "a:OnDestroy",
                             "a2:OnDestroy", "a3:OnDestroy"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"b:Update@4"}));
}

// What an Update switches on or off takes effect in the same walk for components later in
// creation order, and from the next frame for earlier ones, whatever order they join in.
TEST_F(EngineLifecycleTest, ComponentsSwitchedDuringTheWalkKeepCreationOrder) {
    // Five components in a known order, with b as the one that acts: a lies before it in the walk,
    // and c, d and e after it. The first step gets the Start calls out of the way.
    auto& a = Spawn("a");
    auto& b = Spawn("b");
    auto& c = Spawn("c");
    auto& d = Spawn("d");
    Spawn("e");
    Step();
    a.SetEnabled(false);
    c.SetEnabled(false);
    Take();
    Step();
    EXPECT_EQ(Take(), (Lines{"b:Update@2", "d:Update@2", "e:Update@2"}));

    b.onUpdate = [&](Recorder&) {
        if (frame() == 3) {
            a.SetEnabled(true);   // earlier: from the next frame
            c.SetEnabled(true);   // later, back in out of order: in this walk
            d.SetEnabled(false);  // later: not in this walk
        }
        // Here c goes on the spot, in the middle of the walk and just before its own turn. The
        // walk has to get past the gap and still reach e.
        if (frame() == 4) engine.DestroyImmediate(c.gameObject());
    };
    Step();
    EXPECT_EQ(Take(), (Lines{"b:Update@3", "a:OnEnable", "c:OnEnable", "d:OnDisable", "c:Update@3",
                             "e:Update@3"}));
    Step();
    EXPECT_EQ(Take(),
              (Lines{"a:Update@4", "b:Update@4", "c:OnDisable", "c:OnDestroy", "e:Update@4"}));
    // Enabled last, d still updates between b and e instead of at the end, and it gets no second
    // Start.
    d.SetEnabled(true);
    Step(2);
    EXPECT_EQ(Take(), (Lines{"d:OnEnable", "a:Update@5", "b:Update@5", "d:Update@5", "e:Update@5",
                             "a:Update@6", "b:Update@6", "d:Update@6", "e:Update@6"}));
}

// Wherever in a frame an object is made, it wakes at once and first updates in the next frame.
enum class Phase { Start, Update, Routine, Tween, EndOfFrame, SceneLoaded, BetweenFrames };

// Runs the same test body once for each Phase, with a fresh engine and log every time.
class CreatedDuringFrame : public EngineTest, public ::testing::WithParamInterface<Phase> {};

// Each phase sets up its own way to call make() during frame 2. The checks afterwards are the same
// for all: Awake and OnEnable at once, Start and Update in frame 3.
TEST_P(CreatedDuringFrame, WakesAtOnceAndStartsAndUpdatesNextFrame) {
    int madeIn = -1;
    auto make = [&] {
        // The Update hook fires again in frame 3. Without this guard it would make a second "late"
        // object and add its lines to the log.
        if (madeIn >= 0) return;
        madeIn = frame();
        Spawn("late");
    };
    engine.RegisterScene("Other", [](Engine&) {});
    // Uses up frame 1, so that whatever is set up below first runs in frame 2.
    Step();
    switch (GetParam()) {
        case Phase::Start:
            Spawn("maker").onStart = [&](Recorder&) { make(); };
            break;
        case Phase::Update:
            Spawn("maker").onUpdate = [&](Recorder&) { make(); };
            break;
        case Phase::Routine:
            Spawn("maker").StartRoutine(AfterNextFrame(make));
            break;
        case Phase::Tween:
            engine.tweens().DelayedCall(0.0f, make);
            break;
        // The maker destroys itself in its Update, which puts its OnDestroy, and so the creation,
        // in the destruction step at the end of the same frame.
        case Phase::EndOfFrame: {
            auto& maker = Spawn("maker");
            maker.onUpdate = [&](Recorder& self) { engine.Destroy(self.gameObject()); };
            maker.onDestroy = [&](Recorder&) { make(); };
            break;
        }
        case Phase::SceneLoaded:
            engine.SubscribeSceneLoaded([&](const std::string&, int) { make(); });
            engine.LoadScene("Other");
            break;
        case Phase::BetweenFrames:
            break;
    }
    Step();
    // The step is over but the frame count still reads 2, so this case meets the same check as the
    // others.
    if (GetParam() == Phase::BetweenFrames) make();
    ASSERT_EQ(madeIn, 2);
    EXPECT_EQ(Of("late:"), (Lines{"late:Awake", "late:OnEnable"}));

    Step();
    EXPECT_EQ(Of("late:"), (Lines{"late:Awake", "late:OnEnable", "late:Start", "late:Update@3"}));
}

// The enum value is the index into the table, so the names must stay in the order of Phase.
// GoogleTest needs them to be unique and free of spaces, as they become part of the test names.
std::string PhaseName(const ::testing::TestParamInfo<Phase>& info) {
    constexpr const char* kNames[] = {"Start",      "Update",      "Routine",      "Tween",
                                      "EndOfFrame", "SceneLoaded", "BetweenFrames"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EngineLifecycle, CreatedDuringFrame,
                         ::testing::Values(Phase::Start, Phase::Update, Phase::Routine,
                                           Phase::Tween, Phase::EndOfFrame, Phase::SceneLoaded,
                                           Phase::BetweenFrames),
                         PhaseName);

// Start waits for the first frame in which the object is active, here frame 4 after three silent
// ones. Switching it off and on again brings only OnDisable and OnEnable: Awake and Start are not
// repeated.
TEST_F(EngineLifecycleTest, InactiveObjectDefersAwakeAndStartUntilFirstActive) {
    auto& object = engine.CreateObject("o");
    object.SetActive(false);
    Add(object, "r");
    Step(3);
    EXPECT_TRUE(Take().empty());

    object.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"r:Awake", "r:OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"r:Start", "r:Update@4"}));

    object.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"r:OnDisable"}));
    Step();
    EXPECT_TRUE(Take().empty());
    object.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"r:OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"r:Update@6"}));
}

TEST_F(EngineLifecycleTest, ChildUnderInactiveParentWakesWithTheParent) {
    auto& parent = engine.CreateObject("parent");
    parent.SetActive(false);
    // The child's own switch is on, but its parent is off, so nothing wakes yet.
    Spawn("child", &parent);
    Step();
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"child:Awake", "child:OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"child:Start", "child:Update@2"}));
    // A child switched off itself stays off when its parent comes back.
    parent.child(0).SetActive(false);
    // Switching the parent adds no lines, as the child is already off by its own switch. The
    // single OnDisable expected below comes from that switch.
    parent.SetActive(false);
    parent.SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"child:OnDisable"}));
}

// The three are created in the order killer, victim, witness, so the victim's turn and the
// witness's look at it both come after the Destroy call in the same walk. References and lookup by
// name must keep working until the frame ends.
TEST_F(EngineLifecycleTest, DestroyedObjectStaysReachableUntilTheEndOfTheFrame) {
    auto& killer = Spawn("killer");
    auto& victim = Spawn("victim");
    auto& witness = Spawn("witness");
    Ref<GameObject> victimObject = victim.gameObject();
    Ref<Recorder> victimComponent = victim;
    killer.onUpdate = [&](Recorder&) {
        // The killer goes on updating in later frames, when the reference is empty, so it acts in
        // frame 2 only.
        if (frame() != 2) return;
        engine.Destroy(victimObject.Get());
        EXPECT_TRUE(victimObject);
    };
    witness.onUpdate = [&](Recorder& self) {
        if (frame() != 2) return;
        self.Note(engine.FindObject("victim") ? "sees-victim" : "victim-gone");
        EXPECT_TRUE(victimComponent);
    };
    Step();
    Take();

    Step();
    EXPECT_EQ(Take(), (Lines{"killer:Update@2", "victim:Update@2", "witness:Update@2",
                             "witness:sees-victim", "victim:OnDisable", "victim:OnDestroy"}));
    // References to the object and to its component both turn false by themselves once the object
    // is gone.
    EXPECT_FALSE(victimObject);
    EXPECT_FALSE(victimComponent);
    EXPECT_EQ(engine.FindObject("victim"), nullptr);
    Step();
    EXPECT_EQ(Take(), (Lines{"killer:Update@3", "witness:Update@3"}));
}

// Covers both forms of Destroy, for an object and for a single component. A repeated request in
// the same frame must not repeat the calls, and a null pointer from an empty reference is
// accepted.
TEST_F(EngineLifecycleTest, DestroyingTwiceOrAfterwardsIsHarmless) {
    auto& r = Spawn("r");
    auto& lone = Spawn("lone");
    Ref<GameObject> object = r.gameObject();
    Ref<Recorder> component = lone;
    engine.Destroy(object.Get());
    engine.Destroy(object.Get());
    engine.Destroy(component.Get());
    engine.Destroy(component.Get());
    Step();
    engine.Destroy(object.Get());  // null by now
    engine.Destroy(component.Get());
    Step();
    EXPECT_EQ(Count("r:OnDestroy"), 1u);
    EXPECT_EQ(Count("lone:OnDestroy"), 1u);
    EXPECT_EQ(Count("lone:OnDisable"), 1u);
    EXPECT_FALSE(component);
    ASSERT_NE(engine.FindObject("lone"), nullptr) << "a destroyed component takes its object";
    // Destroying the component leaves its object in place, only without components.
    EXPECT_EQ(engine.FindObject("lone")->componentCount(), 0u);
}

TEST_F(EngineLifecycleTest, ParentGoesWithItsSubtreeAndEveryCallComesOnce) {
    // Taken before the tree is built, so coming back to this count means that its objects and
    // components are all gone.
    const auto baseline = Object::LiveCount();
    auto& parent = Spawn("parent");
    auto& child = Spawn("child", &parent.gameObject());
    Spawn("grandchild", &child.gameObject());
    auto& offChild = Spawn("off", &parent.gameObject());
    // The OnDisable this causes is logged now and dropped by Take() below, which is why "off" is
    // expected to show none during the destruction.
    offChild.gameObject().SetActive(false);
    Ref<Recorder> grandchild = *engine.FindObject("grandchild")->GetComponent<Recorder>();
    Take();

    // The child is also named on its own, before and after its parent.
    engine.Destroy(child.gameObject());
    engine.Destroy(parent.gameObject());
    engine.Destroy(child.gameObject());
    Step();
    for (const char* name : {"parent", "child", "grandchild", "off"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(std::string(name) + ":OnDestroy"), 1u);
        // An object that was already inactive has had its OnDisable.
        EXPECT_EQ(Count(std::string(name) + ":OnDisable"), std::string(name) == "off" ? 0u : 1u);
    }
    EXPECT_FALSE(grandchild);
    EXPECT_EQ(Object::LiveCount(), baseline);
    EXPECT_EQ(engine.rootCount(), 0u);
}

// Each copy wakes at once, and its Destroy request is queued in the same Update. It is gone by the
// end of the frame without having had an Update, and its Lid child goes with it.
TEST_F(EngineLifecycleTest, TwoPrefabCopiesMadeAndDestroyedInOneFrameLeaveNothing) {
    const Prefab crate("Crate", [this](GameObject& root) {
        Add(root, "crate");
        Add(root.engine().CreateObject("Lid", &root), "lid");
    });
    auto& maker = Spawn("maker");
    Step();
    // Counted with the maker already alive, so only the copies can make a difference. The maker's
    // recorder is also the one still found at the end.
    const auto baseline = Object::LiveCount();
    maker.onUpdate = [&](Recorder&) {
        if (frame() != 2) return;
        engine.Destroy(engine.Instantiate(crate));
        engine.Destroy(engine.Instantiate(crate));
    };
    Take();

    Step();
    EXPECT_EQ(Count("crate:Awake"), 2u);
    EXPECT_EQ(Count("crate:OnDestroy"), 2u);
    EXPECT_EQ(Count("lid:OnDestroy"), 2u);
    EXPECT_EQ(Count("crate:Update@2"), 0u);
    EXPECT_EQ(Object::LiveCount(), baseline);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
}

// Wakening during the build would show the component its default value and an unfinished tree. The
// "built" line coming first in the log, and 42 seen in Awake, prove that the copy wakes
// afterwards.
TEST_F(EngineLifecycleTest, InstantiateWakesTheCopyOnlyAfterTheBuilderIsDone) {
    const Prefab gun("Gun", [this](GameObject& root) {
        auto& body = Add(root, "gun");
        body.value = 42;  // set after AddComponent: Awake must still see it
        Add(root.engine().CreateObject("Barrel", &root), "barrel");
        auto& sight = root.engine().CreateObject("Sight", &root);
        sight.SetActive(false);
        Add(sight, "sight");
        log.push_back("built");
    });
    GameObject& copy = engine.Instantiate(gun);
    EXPECT_EQ(copy.name(), "Gun(Clone)");
    EXPECT_EQ(Take(),
              (Lines{"built", "gun:Awake", "gun:OnEnable", "barrel:Awake", "barrel:OnEnable"}));
    EXPECT_EQ(copy.GetComponent<Recorder>()->valueAtAwake, 42);

    // The part the builder switched off must stay asleep through a whole frame, not just at the
    // moment of instantiation.
    Step();
    GameObject* sight = copy.FindChild("Sight");
    ASSERT_NE(sight, nullptr);
    EXPECT_FALSE(sight->activeSelf());
    EXPECT_FALSE(sight->activeInHierarchy());
    EXPECT_TRUE(Of("sight:").empty());

    GameObject& named = engine.Instantiate(gun, &copy, "Spare");
    EXPECT_EQ(named.name(), "Spare");
    EXPECT_EQ(named.parent(), &copy);
}

// The first child takes itself out of the parent's list while the parent is going through it. A
// plain index walk would then miss a child: with the leaver gone from position 0, "next" moves to
// 0 while the walk goes on to 1.
TEST_F(EngineLifecycleTest, ChildLeavingItsParentMidCascadeLeavesNoSiblingBehind) {
    for (const bool activate : {true, false}) {
        SCOPED_TRACE(activate ? "activating" : "deactivating");
        GameObject& parent = engine.CreateObject("parent");
        // Starts in the opposite state, so that the SetActive below is a real change and sets off
        // the cascade.
        parent.SetActive(!activate);
        auto& leaver = Spawn("leaver", &parent);
        auto& next = Spawn("next", &parent);
        auto& last = Spawn("last", &parent);
        auto leave = [](Recorder& self) { self.gameObject().SetParent(nullptr); };
        (activate ? leaver.onEnable : leaver.onDisable) = leave;
        Take();

        parent.SetActive(activate);
        EXPECT_EQ(leaver.gameObject().parent(), nullptr);
        for (Recorder* r : {&next, &last}) {
            SCOPED_TRACE(r->name());
            EXPECT_EQ(r->gameObject().activeInHierarchy(), activate);
            EXPECT_EQ(Count(r->name() + (activate ? ":OnEnable" : ":OnDisable")), 1u);
        }
        // Cleared so that the clean-up can't set off the move again.
        leaver.onEnable = leaver.onDisable = nullptr;
        engine.DestroyImmediate(leaver.gameObject());
        engine.DestroyImmediate(parent);
        Take();
    }
}

// Moving an object into or out of a tree while that tree is being destroyed is refused: the
// tree goes whole, each of its components once, and nothing outside it goes along.
enum class Move { EscapeFromOnDestroy, EscapeFromOnDisable, PullInFromOnDestroy };

// Runs one test body for each kind of forbidden move.
class MoveDuringDestruction : public EngineTest, public ::testing::WithParamInterface<Move> {};

// Both ways out of the tree are tried by its first child, while the parent's own OnDestroy tries
// to pull a stranger in. Whichever is tried, the results must be the same.
TEST_P(MoveDuringDestruction, IsRefusedAndTheTreeGoesWhole) {
    const auto baseline = Object::LiveCount();
    auto& parent = Spawn("parent");
    auto& escaper = Spawn("a", &parent.gameObject());
    Spawn("b", &parent.gameObject());
    Spawn("c", &parent.gameObject());
    auto& outsider = Spawn("outsider");
    auto escape = [](Recorder& self) { self.gameObject().SetParent(nullptr); };
    switch (GetParam()) {
        case Move::EscapeFromOnDestroy:
            escaper.onDestroy = escape;
            break;
        case Move::EscapeFromOnDisable:
            escaper.onDisable = escape;
            break;
        case Move::PullInFromOnDestroy:
            parent.onDestroy = [&](Recorder& self) {
                outsider.gameObject().SetParent(&self.gameObject());
            };
            break;
    }
    Step();
    Take();

    engine.Destroy(parent.gameObject());
    Step();
    for (const char* name : {"parent", "a", "b", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(std::string(name) + ":OnDisable"), 1u);
        EXPECT_EQ(Count(std::string(name) + ":OnDestroy"), 1u);
    }
    EXPECT_EQ(Of("outsider:"), (Lines{"outsider:Update@2"}));
    // A refused move is reported, not silently ignored: one attempt gives one logged error.
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(engine.rootCount(), 1u);
    // The two that remain are the outsider's object and its recorder, as the count covers both.
    EXPECT_EQ(Object::LiveCount(), baseline + 2);
    Step();
    EXPECT_EQ(Take().back(), "outsider:Update@3");
}

// Indexed by the enum value, so the table must follow the order of Move.
std::string MoveName(const ::testing::TestParamInfo<Move>& info) {
    constexpr const char* kNames[] = {"EscapeFromOnDestroy", "EscapeFromOnDisable",
                                      "PullInFromOnDestroy"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EngineLifecycle, MoveDuringDestruction,
                         ::testing::Values(Move::EscapeFromOnDestroy, Move::EscapeFromOnDisable,
                                           Move::PullInFromOnDestroy),
                         MoveName);

// The builder tries to hang the copy under another object before Instantiate has finished with it.
// The copy stays a root, the rack stays empty and one error is logged.
TEST_F(EngineLifecycleTest, MovingAPrefabRootFromItsOwnBuilderIsRefused) {
    GameObject& rack = engine.CreateObject("rack");
    const Prefab gun("Gun", [&](GameObject& root) { root.SetParent(&rack); });
    GameObject& copy = engine.Instantiate(gun);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(rack.childCount(), 0u);
    EXPECT_EQ(Errors().size(), 1u);
}

// A single pass over the tree would miss what is added behind it. The log isn't emptied here, so
// the empty results for "added" and "made" show that these never even woke, and the live count
// shows that they are gone all the same.
TEST_F(EngineLifecycleTest, WhatADestroyHandlerAddsToAnEarlierPartOfTheTreeGoesWithIt) {
    const auto baseline = Object::LiveCount();
    auto& parent = Spawn("parent");
    auto& first = Spawn("first", &parent.gameObject());
    auto& second = Spawn("second", &parent.gameObject());
    // The first child has had its destroy pass when the second one's handler runs.
    second.onDestroy = [&](Recorder&) {
        Add(first.gameObject(), "added");
        Spawn("made", &first.gameObject());
    };
    Step();
    engine.Destroy(parent.gameObject());
    Step();
    EXPECT_EQ(Object::LiveCount(), baseline);
    // A newcomer and two more frames show that the engine still walks its components normally:
    // frames 1 and 2 are used up, so it starts in frame 3.
    Spawn("after");
    Step(2);
    EXPECT_TRUE(Of("added:").empty());
    EXPECT_TRUE(Of("made:").empty());
    EXPECT_EQ(Of("after:"), (Lines{"after:Awake", "after:OnEnable", "after:Start", "after:Update@3",
                                   "after:Update@4"}));
}

// The inner scope makes the engine's destructor run while the log is still there to read. One
// object is an ordinary one and the other is kept across scene loads, so both kinds create
// something during teardown. No frame follows, so the debris gets no Start or Update.
TEST_F(EngineLifecycleTest, TeardownGivesObjectsMadeByLateDestroyHandlersTheirWholeLife) {
    const auto baseline = Object::LiveCount();
    {
        Engine local;
        auto& keeper = local.CreateObject("keeper").AddComponent<Recorder>("keeper", log);
        local.DontDestroyOnLoad(keeper.gameObject());
        auto& scenery = local.CreateObject("scenery").AddComponent<Recorder>("scenery", log);
        for (Recorder* r : {&keeper, &scenery})
            r->onDestroy = [&local, this](Recorder& self) {
                auto& debris = local.CreateObject(self.name() + "-debris");
                // The debris recorder gets no hook of its own, otherwise each teardown would
                // create yet another object.
                debris.AddComponent<Recorder>(self.name() + "-debris", log);
            };
        local.Step(kDt);
    }
    for (const char* name : {"keeper-debris", "scenery-debris"}) {
        SCOPED_TRACE(name);
        const std::string n(name);
        EXPECT_EQ(Of(n + ":"),
                  (Lines{n + ":Awake", n + ":OnEnable", n + ":OnDisable", n + ":OnDestroy"}));
    }
    EXPECT_EQ(Object::LiveCount(), baseline);
}

// Calls DestroyImmediate on its own object (or on `victim`) from one lifecycle call.
class DestroysInside : public Component {
  public:
    enum class In { Awake, OnEnable, OnDisable, OnDestroy };
    // With no victim given, the component destroys the object it sits on. The victim isn't owned
    // and must still be alive when the chosen call comes.
    DestroysInside(In in, GameObject* victim = nullptr) : in_(in), victim_(victim) {}

  protected:
    void Awake() override { Act(In::Awake); }
    void OnEnable() override { Act(In::OnEnable); }
    void OnDisable() override { Act(In::OnDisable); }
    void OnDestroy() override { Act(In::OnDestroy); }

  private:
    void Act(In now) {
        if (now != in_ || done_) return;
        // Set before the call, because destroying the object can lead back into this component's
        // own lifecycle calls.
        done_ = true;
        engine().DestroyImmediate(victim_ ? *victim_ : gameObject());
    }
    In in_;
    GameObject* victim_;
    bool done_ = false;
};

// An object destroyed at once from inside its own lifecycle walk (being added, switched on or
// off, by itself or by its parent) goes at the end of the frame instead, each call once.
TEST_F(EngineLifecycleTest, DestroyImmediateFromALifecycleCallIsDeferredToTheEndOfTheFrame) {
    using In = DestroysInside::In;
    // The act sets off the lifecycle call under test once everything is in place. Where adding the
    // component is already enough to set it off, the act does nothing.
    struct Case {
        const char* name;
        In in;
        bool parentInactive;  // the parent starts switched off
        bool selfInactive;    // the object starts switched off
        bool hitsParent;      // the call destroys the parent rather than its own object
        std::function<void(GameObject& parent, GameObject& object)> act;
    };
    const auto none = [](GameObject&, GameObject&) {};
    const Case cases[] = {
        {"Awake while added", In::Awake, false, false, false, none},
        {"OnEnable while added", In::OnEnable, false, false, false, none},
        {"OnEnable, switched on", In::OnEnable, false, true, false,
         [](GameObject&, GameObject& o) { o.SetActive(true); }},
        {"OnEnable, parent switched on", In::OnEnable, true, false, false,
         [](GameObject& p, GameObject&) { p.SetActive(true); }},
        {"OnDisable, switched off", In::OnDisable, false, false, false,
         [](GameObject&, GameObject& o) { o.SetActive(false); }},
        {"OnDisable, parent switched off", In::OnDisable, false, false, false,
         [](GameObject& p, GameObject&) { p.SetActive(false); }},
        {"OnDisable destroys the parent", In::OnDisable, false, false, true,
         [](GameObject& p, GameObject&) { p.SetActive(false); }},
        {"OnDestroy destroys the parent", In::OnDestroy, false, false, true,
         [this](GameObject&, GameObject& o) { engine.DestroyImmediate(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto baseline = Object::LiveCount();
        GameObject& parent = engine.CreateObject("parent");
        GameObject& object = engine.CreateObject("object", &parent);
        // Switched before any component is added, so that in the inactive cases Awake and OnEnable
        // wait for the act.
        parent.SetActive(!c.parentInactive);
        object.SetActive(!c.selfInactive);
        Add(parent, "p");
        Add(object, "o");
        const Ref<GameObject> parentRef = parent;
        const Ref<GameObject> victim = c.hitsParent ? parent : object;
        // Added last, so the recorders on both objects are already there when the destruction is
        // asked for.
        object.AddComponent<DestroysInside>(c.in, c.hitsParent ? &parent : nullptr);
        c.act(parent, object);
        EXPECT_TRUE(victim) << "destroyed before the end of the frame";

        Step();
        EXPECT_FALSE(victim);
        EXPECT_EQ(Count("o:OnDestroy"), 1u);
        // Being destroyed in the middle of a switch must not lose or double a call: for every
        // OnEnable there is one OnDisable.
        EXPECT_EQ(Count("o:OnEnable"), Count("o:OnDisable"));
        // The parent is already gone in the cases that hit it. The reference is asked first, and
        // otherwise the parent is removed here so that the live count can return to the baseline.
        if (parentRef) engine.DestroyImmediate(parent);
        EXPECT_EQ(Count("p:OnDestroy"), 1u);
        EXPECT_EQ(Object::LiveCount(), baseline);
        Take();
    }
}

// Steps of 0.125 s are exact in binary, so the floats can be compared for equality. Four steps
// make 0.5 s: half of a one-second linear tween, and just enough for the delayed calls.
TEST_F(EngineLifecycleTest, AtTimeScaleZeroRealTimeTweensRunAndGameTweensStandStill) {
    float real = 0.0f, game = 0.0f;
    int realCalls = 0, gameCalls = 0;
    auto& tweens = engine.tweens();
    tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
    tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { game = v; }).SetEase(Ease::Linear);
    // No flag is passed, and the call still fires at time scale zero: delayed calls use real time
    // by default, while To needs SetRealTime for that.
    tweens.DelayedCall(0.5f, [&] { ++realCalls; });
    tweens.DelayedCall(
        0.5f, [&] { ++gameCalls; }, /*realTime=*/false);
    Time::SetTimeScale(0.0f);

    Step(4, 0.125f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.125f);
    EXPECT_EQ(real, 0.5f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(gameCalls, 0);
    Step(4, 0.125f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(game, 0.0f);

    // Only now does game time move. The game tween begins from 0 instead of jumping ahead by the
    // second that passed in real time.
    Time::SetTimeScale(1.0f);
    Step(4, 0.125f);
    EXPECT_EQ(game, 0.5f);
    EXPECT_EQ(gameCalls, 1);
}

TEST_F(EngineLifecycleTest, PauseTellsActiveComponentsAndSavesTheSettings) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time apart, and removing the directory first
    // clears what an earlier run with the same id may have left.
    const fs::path dir =
        fs::temp_directory_path() / ("weaponsim_pause_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.txt";
    {
        SettingsStore store(file);
        // Makes this the store that the engine saves when it is paused.
        store.MakeCurrent();
        store.SetInt("volume", 7);
        Spawn("awake");
        Spawn("idle").gameObject().SetActive(false);
        Take();

        engine.SetPaused(true);
        EXPECT_TRUE(engine.paused());
        EXPECT_EQ(Take(), (Lines{"awake:Pause"}));
        // Checked while the store is still in scope, so the file can't come from its destruction.
        EXPECT_TRUE(fs::exists(file));
        // Asking for the state the engine is already in sends no second call.
        engine.SetPaused(true);
        EXPECT_TRUE(Take().empty());
        engine.SetPaused(false);
        EXPECT_EQ(Take(), (Lines{"awake:Resume"}));
    }
    // A second store reads the value from disk, so it can't come from the first one's memory.
    SettingsStore reread(file);
    reread.Load();
    EXPECT_EQ(reread.GetInt("volume"), 7);
    fs::remove_all(dir);
}

// Uses no fixture, because the fixture's own engine would also be live and the last expected value
// could not be null. In the order 1, 0, 2, the current engine is 2, then still 2, then none.
TEST(EngineCurrentTest, FollowsTheNewestLiveEngineWhateverOrderTheyGoIn) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
    for (const auto& order : orders) {
        std::unique_ptr<Engine> engines[3];
        for (auto& e : engines) e = std::make_unique<Engine>();
        std::vector<int> left = {0, 1, 2};
        for (const int i : order) {
            engines[i].reset();
            std::erase(left, i);
            // Erasing keeps the remaining indices in creation order, so the last one is the newest
            // engine still alive.
            Engine* const want = left.empty() ? nullptr : engines[left.back()].get();
            EXPECT_EQ(Engine::Current(), want);
            EXPECT_EQ(TweenEngine::Current(), want ? &want->tweens() : nullptr);
            EXPECT_EQ(RoutineScheduler::Current(), want ? &want->routines() : nullptr);
        }
    }
}

// While the older engine is torn down, the newer one is the current engine. The probe's OnDestroy
// must nevertheless see its own engine and that engine's time of 0.5, and afterwards the newer one
// must be current again.
TEST(EngineCurrentTest, AnEngineGoingOutOfOrderTearsDownAgainstItself) {
    auto older = std::make_unique<Engine>();
    Engine newer;
    older->Step(0.5f);
    Engine* seen = nullptr;
    float timeSeen = -1.0f;
    // The probe is gone when the results are checked, so it writes them through pointers to the
    // test's locals.
    struct Probe : Component {
        Engine** seen;
        float* time;
        Probe(Engine** s, float* t) : seen(s), time(t) {}
        void OnDestroy() override {
            *seen = Engine::Current();
            *time = Time::time();
        }
    };
    // Kept for the comparison after the reset, when the smart pointer is empty. It is never
    // dereferenced.
    Engine* const olderPtr = older.get();
    older->CreateObject("probe").AddComponent<Probe>(&seen, &timeSeen);
    older.reset();
    EXPECT_EQ(seen, olderPtr);
    EXPECT_EQ(timeSeen, 0.5f);
    EXPECT_EQ(Engine::Current(), &newer);
}

}  // namespace
}  // namespace platform
