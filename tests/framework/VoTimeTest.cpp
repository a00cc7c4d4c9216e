/*
 * Checks in which exact frame the timers and flashes of the VoTime clock call back. A test
 * registers Probe methods, moves the engine on by fixed frames and compares the lines the probes
 * logged, which Take() hands over and clears. Many expected numbers rest on one rule: a walk uses
 * a snapshot rebuilt at the end of a pass, so a timer registered between frames is first walked in
 * the second frame after that. The last test feeds the same random operations to the real clock
 * and to WalkedClock, a simple model, and compares both logs after each frame.
 */
#include "framework/VoTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/SlotMap.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Vo {
namespace {

using Space = VoTime::TimeSpaceType;
using Lines = std::vector<std::string>;

// Named callbacks that log "name.Method@frame" and then run an optional hook.
class Probe : public platform::Component {
  public:
    Probe(std::string name, Lines& log) : name_(std::move(name)), log_(&log) {}

    std::function<void()> onA, onB, onOn, onOff, onDone;
    void A() { Note("A", onA); }
    void B() { Note("B", onB); }
    void C() { Note("C", nullptr); }
    void D() { Note("D", nullptr); }
    void On() { Note("on", onOn); }
    void Off() { Note("off", onOff); }
    void Done() { Note("done", onDone); }

    VoidDelegate Del(void (Probe::*m)()) const;

  private:
    void Note(const char* what, const std::function<void()>& hook) {
        log_->push_back(name_ + "." + what + "@" + std::to_string(platform::Time::frameCount()));
        if (hook) hook();
    }
    std::string name_;
    Lines* log_;
};

class VoTimeTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    Probe& NewProbe(const std::string& name) {
        return engine.CreateObject(name).AddComponent<Probe>(name, log);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    int frame() const { return engine.time().frameCount; }
    Lines Take() { return std::exchange(log, {}); }

    // Declared before engine and so destroyed after it: the probes live in the engine and keep a
    // pointer to log.
    Lines log;
    platform::Engine engine;
};

// Each use builds a new delegate. Remove and a repeated Add still find the timer because delegates
// are matched by object and method, so no test has to keep the one it registered.
#define A_OF(p) VoidDelegate::Bind<&Probe::A>(p)
#define B_OF(p) VoidDelegate::Bind<&Probe::B>(p)
#define C_OF(p) VoidDelegate::Bind<&Probe::C>(p)
#define D_OF(p) VoidDelegate::Bind<&Probe::D>(p)
#define ON_OF(p) VoidDelegate::Bind<&Probe::On>(p)
#define OFF_OF(p) VoidDelegate::Bind<&Probe::Off>(p)
#define DONE_OF(p) VoidDelegate::Bind<&Probe::Done>(p)

TEST_F(VoTimeTest, MadeOnFirstUseOnAPersistentObject) {
    engine.RegisterScene("next", [](platform::Engine&) {});
    Step();
    VoTime& t = VoTime::Singleton();
    EXPECT_EQ(t.gameObject().name(), "Vo Time");
    // The creation pass gives every space a delta at once.
    EXPECT_FLOAT_EQ(VoTime::DeltaTime(), kDt);
    engine.LoadScene("next");
    Step();
    EXPECT_EQ(&VoTime::Singleton(), &t);
    EXPECT_NE(engine.FindObject("Vo Time"), nullptr);

    engine.DestroyImmediate(t.gameObject());
    EXPECT_NE(&VoTime::Singleton().gameObject(), nullptr);  // made again
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u);
}

// The app's permission request makes the clock in a Start: as any component made in a frame, its
// pass first runs in the next one, so the timer is first walked a frame later still.
class StartsAClock : public platform::Component {
  public:
    explicit StartsAClock(Probe& probe) : probe_(&probe) {}
    void Start() override { VoTime::Add(Space::Game, A_OF(*probe_), 0.0f, 0); }

  private:
    Probe* probe_;
};

TEST_F(VoTimeTest, AClockMadeDuringAFrameFirstTicksInTheNext) {
    Probe& p = NewProbe("p");
    engine.CreateObject("starter").AddComponent<StartsAClock>(p);
    Step(4);
    EXPECT_EQ(Take(), (Lines{"p.A@3", "p.A@4"}));
}

// Registered before frame 1; the rebuild at the end of frame 1 lets frame 2 walk it first.
TEST_F(VoTimeTest, FiresOnceAFullGapHasAccumulated) {
    struct Case {
        float gap;
        int repeat;
        int frames;
        std::vector<int> fires;
    };
    // Frames are counted from the registration. With a gap of 0.25 fifteen walks are needed:
    // frames 2 to 16, then 17 to 31, then 32 to 46. A repeat of 0 or -1 means endless.
    const Case cases[] = {
        {0.5f, 0, 62, {31, 61}},    // 30th walk; the accumulated time restarts at 0
        {1.0f, 0, 125, {62, 123}},  // sixty 1/60 additions stay just below 1
        {0.25f, 3, 100, {16, 31, 46}}, {0.25f, -1, 48, {16, 31, 46}},
        {0.0f, 2, 5, {2, 3, 4, 5}},  // every frame, the count ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        log.clear();
        Probe& p = NewProbe("p");
        VoTime::Add(A_OF(p), c.gap, c.repeat);
        const int start = frame();
        Step(c.frames);
        std::vector<int> fires;
        for (const auto& line : log)
            fires.push_back(std::stoi(line.substr(line.find('@') + 1)) - start);
        EXPECT_EQ(fires, c.fires);
        EXPECT_EQ(VoTime::Singleton().TimerCount(), c.repeat > 0 && c.gap > 0 ? 0u : 1u);
        VoTime::Remove(A_OF(p));
    }
}

TEST_F(VoTimeTest, RegisteringDuringAPassJoinsTheNextOne) {
    Probe& p = NewProbe("p");
    // B is added while frame 2 is being walked and joins at the end of that pass. A fires again in
    // frame 3 because a zero gap ignores its repeat of 1.
    p.onA = [&] { VoTime::Add(B_OF(p), 0.0f, 0); };
    VoTime::Add(A_OF(p), 0.0f, 1);
    Step();  // joins
    Step();
    EXPECT_EQ(Take(), (Lines{"p.A@2"}));
    p.onA = nullptr;
    Step();
    EXPECT_EQ(Take(), (Lines{"p.A@3", "p.B@3"}));
}

TEST_F(VoTimeTest, AOneShotReRegisteringItself) {
    for (int again : {1, 2}) {
        SCOPED_TRACE(again);
        Probe& p = NewProbe("p");
        int calls = 0;
        p.onA = [&] {
            // A firing is counted after its callback returns. Add has just set the count to 0, so
            // this firing makes it 1: with again 1 the timer is used up, with again 2 one more
            // firing follows thirty walks later.
            if (calls++ == 0) VoTime::Add(A_OF(p), 0.5f, again);
        };
        VoTime::Add(A_OF(p), 0.5f, 1);
        Step(31);
        EXPECT_EQ(calls, 1);
        // The re-registration is the same pair; its first count is that very firing.
        EXPECT_EQ(VoTime::Singleton().TimerCount(), again == 1 ? 0u : 1u);
        Step(30);
        EXPECT_EQ(calls, again == 1 ? 1 : 2);
        Step(60);
        EXPECT_EQ(calls, again == 1 ? 1 : 2);
        EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u);
    }
}

TEST_F(VoTimeTest, ATimerRemovingItselfAndAnotherDuringAPass) {
    Probe& p = NewProbe("p");
    p.onA = [&] {
        VoTime::Remove(A_OF(p));
        VoTime::Remove(C_OF(p));
    };
    VoTime::Add(A_OF(p), 0.0f, 0);
    VoTime::Add(B_OF(p), 0.0f, 0);
    VoTime::Add(C_OF(p), 0.0f, 0);
    Step(3);
    // C was removed before its turn in the same walk.
    EXPECT_EQ(Take(), (Lines{"p.A@2", "p.B@2", "p.B@3"}));
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 1u);
}

TEST_F(VoTimeTest, TimersFireInSlotOrderAndANewOneTakesTheFreedSlot) {
    Probe& p = NewProbe("p");
    VoTime::Add(A_OF(p), 0.0f, 0);
    VoTime::Add(B_OF(p), 0.0f, 0);
    VoTime::Add(C_OF(p), 0.0f, 0);
    Step(2);
    EXPECT_EQ(Take(), (Lines{"p.A@2", "p.B@2", "p.C@2"}));
    VoTime::Remove(B_OF(p));
    // D goes into B's slot, between A and C, but frame 3 still walks the old snapshot, where B is
    // dead and D is missing. D's first line therefore comes in frame 4.
    VoTime::Add(D_OF(p), 0.0f, 0);
    Step(2);
    EXPECT_EQ(Take(), (Lines{"p.A@3", "p.C@3", "p.A@4", "p.D@4", "p.C@4"}));

    const auto info = VoTime::Singleton().TimeInfoList();
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[1].methodName, "D");  // the method, as the record names it
    EXPECT_EQ(info[1].baseObject, "Vo Time");
    EXPECT_EQ(info[1].timeGap, 0.0f);
}

TEST_F(VoTimeTest, AddingAgainRestartsTheSameTimer) {
    Probe& p = NewProbe("p");
    VoTime::Add(A_OF(p), 0.5f, 0);
    Step(20);
    // Same object and method, so this replaces space, gap and repeat of the existing timer and
    // sets its time back to 0. It is already in the snapshot and needs no frame to join: thirty
    // walks from frame 21 end at frame 50.
    VoTime::Add(Space::UI, A_OF(p), 0.5f, 1);
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 1u);
    VoTime::Pause(Space::Game);
    Step(30);  // counts UI time now, from zero
    EXPECT_EQ(Take(), (Lines{"p.A@50"}));
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u);
}

TEST_F(VoTimeTest, FlashesOnOffThenCompleteAndADoubleOff) {
    Probe& p = NewProbe("p");
    // The count of 2 is the number of on phases. The first on comes from the call itself, then a
    // toggle follows every thirty walks. The last off is followed by done and one more off, so an
    // off callback must bear being called twice in a row.
    VoTime::Flash(ON_OF(p), OFF_OF(p), 0.5f, 2, DONE_OF(p));
    EXPECT_EQ(Take(), (Lines{"p.on@0"}));  // inside the call
    Step(1 + 30 * 3);
    EXPECT_EQ(Take(), (Lines{"p.off@31", "p.on@61", "p.off@91", "p.done@91", "p.off@91"}));
    EXPECT_EQ(VoTime::Singleton().FlashCount(), 0u);
    Step(60);
    EXPECT_TRUE(Take().empty());

    // Without a count it alternates until removed; removing during an on phase turns it off.
    VoTime::Flash(ON_OF(p), OFF_OF(p), 0.0f, 0, VoidDelegate());
    Step(3);  // rebuild, off, on
    EXPECT_EQ(Take().size(), 3u);
    VoTime::Remove(ON_OF(p));
    EXPECT_EQ(Take(), (Lines{"p.off@" + std::to_string(frame())}));
    Step(3);
    EXPECT_TRUE(Take().empty());
}

// The new flash's first toggle must not be counted twice: the pair of the flash whose on
// callback is running is removed and the bulk removal's rebuild would free it for reuse.
TEST_F(VoTimeTest, AFlashRegisteredInsideAnotherFlashsOnGetsAPairOfItsOwn) {
    Probe& p = NewProbe("p");
    Probe& q = NewProbe("q");
    p.onOn = [&] {
        VoTime::Remove(ON_OF(p));
        Take();
        VoTime::RemoveGameTimers();
        VoTime::Flash(ON_OF(q), OFF_OF(q), 0.5f, 2, DONE_OF(q));
    };
    VoTime::Flash(ON_OF(p), OFF_OF(p), 0.5f, 0, VoidDelegate());
    EXPECT_EQ(Take(), (Lines{"q.on@0"}));
    Step(1 + 30 * 3);
    EXPECT_EQ(Take(), (Lines{"q.off@31", "q.on@61", "q.off@91", "q.done@91", "q.off@91"}));
    EXPECT_EQ(VoTime::Singleton().FlashCount(), 0u);
}

// A timer restarted into another space by a callback earlier in the same pass steps by its new
// space from that pass on.
TEST_F(VoTimeTest, ATimerMovedToAnotherSpaceMidPassStepsByItsNewSpace) {
    Probe& p = NewProbe("p");
    // B is registered first and so has the earlier slot. It fires at frame 16, and the same walk
    // then reaches A with its new settings: frames 16, 17 and 18 add three deltas, which passes
    // the gap of 2.5. Stepping by the new space only from the next pass would give 19.
    VoTime::Add(B_OF(p), 0.25f, 1);
    VoTime::Add(A_OF(p), 100.0f, 0);
    p.onB = [&] {
        VoTime::Pause(Space::Game);
        VoTime::Add(Space::UI, A_OF(p), 2.5f * kDt, 1);
    };
    Step(30);
    EXPECT_EQ(Take(), (Lines{"p.B@16", "p.A@18"}));
}

TEST_F(VoTimeTest, APausedSpaceStandsStillButKeepsItsDelta) {
    Probe& p = NewProbe("p");
    VoTime::Add(A_OF(p), 0.5f, 0);
    VoTime::Add(Space::UI, B_OF(p), 0.5f, 0);
    Step(11);  // 10 walks, 10 frames of time
    VoTime::Pause(Space::Game);
    EXPECT_TRUE(VoTime::IsPausedFor(Space::Game));
    Step(30);
    // The space stands still for its timers, yet DeltaTime() goes on returning the full value, so
    // code that moves things by it has to ask IsPausedFor() as well.
    EXPECT_FLOAT_EQ(VoTime::DeltaTime(), kDt);
    EXPECT_EQ(Take(), (Lines{"p.B@31"}));
    VoTime::Resume(Space::Game);
    Step(20);  // continues from the 10 frames it had
    EXPECT_EQ(Take(), (Lines{"p.A@61", "p.B@61"}));

    VoTime::PauseAll();
    for (Space s : {Space::Game, Space::UI, Space::System, Space::Net})
        EXPECT_TRUE(VoTime::IsPausedFor(s));
    VoTime::ResumeAll();
    EXPECT_FALSE(VoTime::IsPausedFor(Space::Net));
}

TEST_F(VoTimeTest, AGlidedScaleReachesZeroAndComesBack) {
    Probe& p = NewProbe("p");
    VoTime::Add(A_OF(p), 0.0f, 0);
    Step();
    VoTime::SetTimeScale(Space::Game, 0.0f, 2.0f);
    VoTime::TimeSpace& game = VoTime::GetTimeSpaceOf(Space::Game);
    int frames = 0;
    float last = 1.0f;
    // The loop ends early only when the scale is exactly 0; a glide that merely came close would
    // run into the limit of 1000 frames. The count of 137 ties down the speed for factor 2 at this
    // frame time, so a change in the glide's arithmetic shows up there.
    while (game.currentScale != 0.0f && frames < 1000) {
        Step();
        ++frames;
        EXPECT_LT(game.currentScale, last);
        last = game.currentScale;
    }
    EXPECT_EQ(frames, 137);
    EXPECT_EQ(VoTime::DeltaTime(), 0.0f);
    VoTime::SetTimeScale(Space::Game, 1.0f, 2.0f);
    Step();
    EXPECT_GT(VoTime::DeltaTime(), 0.0f);
    EXPECT_LT(VoTime::DeltaTime(), kDt * 0.1f);
    Step(200);
    EXPECT_EQ(game.currentScale, 1.0f);
}

TEST_F(VoTimeTest, RemoveFromObjectSparesARegistrationOfTheSameFrame) {
    Probe& p = NewProbe("p");
    platform::GameObject& owner = engine.CreateObject("owner");
    VoTime::Add(Space::Game, A_OF(p), &owner, 0.0f, 0);
    VoTime::Flash(Space::Game, ON_OF(p), OFF_OF(p), &owner, 1.0f, 0, VoidDelegate());
    Step();
    Take();
    VoTime::Add(Space::Game, B_OF(p), &owner, 0.0f, 0);  // not in the snapshot yet
    // This works from the snapshot, so A and the flash go while B, added since the last pass, is
    // spared. B joins at the end of frame 2 and fires in frame 3. Code that wants an object fully
    // cleared has to reckon with this.
    VoTime::RemoveFromObject(&owner);
    EXPECT_EQ(Take(), (Lines{"p.off@1"}));
    Step(2);
    EXPECT_EQ(Take(), (Lines{"p.B@3"}));
}

TEST_F(VoTimeTest, RemoveGameAndUITimersSparesSystemAndNet) {
    Probe& p = NewProbe("p");
    VoTime::Add(Space::Game, A_OF(p), 0.0f, 0);
    VoTime::Add(Space::UI, B_OF(p), 0.0f, 0);
    VoTime::Add(Space::System, C_OF(p), 0.0f, 0);
    VoTime::Add(Space::Net, D_OF(p), 0.0f, 0);
    VoTime::Flash(Space::UI, ON_OF(p), OFF_OF(p), 1.0f, 0, VoidDelegate());
    Step(2);
    Take();
    VoTime::RemoveGameAndUITimers();
    EXPECT_EQ(Take(), (Lines{"p.off@2"}));
    EXPECT_EQ(VoTime::Singleton().TimeInfoList().size(), 2u);  // rebuilt before it returns
    Step();
    EXPECT_EQ(Take(), (Lines{"p.C@3", "p.D@3"}));

    VoTime::Add(Space::Game, A_OF(p), 0.0f, 0);
    VoTime::Add(Space::UI, B_OF(p), 0.0f, 0);
    Step();
    Take();
    VoTime::RemoveGameTimers();
    Step();
    // The new B took the slot A freed last.
    EXPECT_EQ(Take(), (Lines{"p.B@5", "p.C@5", "p.D@5"}));
}

TEST_F(VoTimeTest, RemoveAllIsSilentAndSafeInsideAPass) {
    Probe& p = NewProbe("p");
    VoTime::Add(A_OF(p), 0.0f, 0);
    VoTime::Add(B_OF(p), 0.0f, 0);
    VoTime::Flash(ON_OF(p), OFF_OF(p), 1.0f, 0, VoidDelegate());
    Step();
    Take();
    // Unlike RemoveGameAndUITimers and RemoveFromObject, RemoveAll calls no off for a flash that
    // is on. B is next in the snapshot being walked and has to stay silent in the same frame.
    p.onA = [] { VoTime::RemoveAll(); };
    Step(3);
    EXPECT_EQ(Take(), (Lines{"p.A@2"}));  // no off, and the walk stops
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u);
    EXPECT_EQ(VoTime::Singleton().FlashCount(), 0u);
}

TEST_F(VoTimeTest, ACallbackOfADestroyedComponentIsDroppedUncalled) {
    Probe& p = NewProbe("p");
    platform::GameObject& object = p.gameObject();
    VoTime::Add(A_OF(p), 0.0f, 0);
    VoTime::Add(B_OF(p), 0.25f, 0);
    VoTime::Flash(ON_OF(p), OFF_OF(p), 0.1f, 0, VoidDelegate());
    Step();
    engine.DestroyImmediate(object);
    Take();
    NewProbe("q");  // may reuse the freed memory and slot
    // Long enough for all three to come due: the longest gap, 0.25, needs fifteen walks. A
    // delegate that knew its target by address alone could take q for the destroyed p.
    Step(30);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u);
    EXPECT_EQ(VoTime::Singleton().FlashCount(), 0u);
}

TEST_F(VoTimeTest, RebuildsDuringAWalkKeepTheWalkedSnapshot) {
    // Many removals and additions from inside the pass, with rebuilds in the middle of it.
    Probe& p = NewProbe("p");
    Probe& q = NewProbe("q");
    p.onA = [&] {
        VoTime::Remove(B_OF(p));
        // Besides A, whose own callback is running, this removes C, which the walk has not reached
        // yet, and rebuilds the snapshot. The walk must keep to the list it started with and skip
        // C as removed.
        VoTime::RemoveGameTimers();
        VoTime::Add(Space::System, A_OF(q), 0.0f, 0);
        VoTime::Add(Space::System, B_OF(q), 0.0f, 0);
    };
    VoTime::Add(A_OF(p), 0.0f, 1);
    VoTime::Add(B_OF(p), 0.0f, 0);
    VoTime::Add(C_OF(p), 0.0f, 0);
    Step(3);
    // Freed slots are reused last-freed first: C's slot, then A's.
    EXPECT_EQ(Take(), (Lines{"p.A@2", "q.B@3", "q.A@3"}));
}

// The clock as a plain walk: every frame, every timer of the snapshot in slot order adds its
// space's delta and fires when due. The frame pass must fire in exactly the same frames.
class WalkedClock {
  public:
    struct Timer {
        int key = 0;
        int space = 0;
        float gap = 0.0f;
        float time = 0.0f;
        int repeat = 0;
        int count = 0;
        bool active = true;
    };
    std::array<VoTime::TimeSpace, VoTime::kTimeSpaceCount> spaces{};
    std::function<void(int)> onFire;

    // An existing key is reset in place, so it keeps its slot and its entry in the snapshot. A key
    // removed earlier gets a new Timer object, and the old one stays inactive in any snapshot that
    // still lists it.
    void Add(int key, int space, float gap, int repeat) {
        Timer* t = nullptr;
        if (Timer** found = map_.Find(key)) {
            t = *found;
        } else {
            all_.push_back(std::make_unique<Timer>());
            t = all_.back().get();
            map_.Insert(key, t);
        }
        *t = Timer{key, space, gap, 0.0f, repeat, 0, true};
    }
    void Remove(int key) {
        if (Timer** found = map_.Find(key)) {
            (*found)->active = false;
            map_.Erase(key);
        }
    }
    // Goes through the snapshot, not the map, so a timer added since the last rebuild is spared.
    // Remove() changes only the map and the active flag, which leaves snapshot_ fit to iterate.
    void RemoveInSpace(int space) {
        for (Timer* t : snapshot_)
            if (t->active && t->space == space) Remove(t->key);
        Rebuild();
    }
    void Pass(float dt) {
        for (auto& s : spaces) s.Update(dt);
        const std::vector<Timer*> walked = snapshot_;  // a rebuild replaces the snapshot
        for (Timer* t : walked) {
            if (!t->active) continue;
            const VoTime::TimeSpace& s = spaces[static_cast<std::size_t>(t->space)];
            if (s.IsPaused()) continue;
            // A zero gap fires in each unpaused pass and skips the counting below. A negative gap
            // does not: -1 is due as soon as it is walked with a positive delta, but with a repeat
            // of 2 it is gone after two firings.
            if (t->gap == 0.0f) {
                onFire(t->key);
                continue;
            }
            t->time += s.DeltaTime();
            if (!(t->gap <= t->time)) continue;
            onFire(t->key);
            // Time beyond the gap is dropped: with a gap of 0.5 a 12 s frame gives one firing, and
            // the next needs a full 0.5 again. This and the count come after the callback, so a
            // timer that restarts itself there has this firing counted.
            t->time = 0.0f;
            // The active test matters when the callback removed this timer and added its key
            // again: the key then belongs to a new Timer, and removing by key would delete that
            // one.
            if (++t->count == t->repeat && t->active) Remove(t->key);
        }
        Rebuild();
    }
    std::size_t size() const { return map_.size(); }

  private:
    void Rebuild() {
        snapshot_.clear();
        map_.ForEach([&](const int&, Timer* t) { snapshot_.push_back(t); });
    }
    SlotMap<int, Timer*> map_;
    std::vector<Timer*> snapshot_;
    // Owns the timers and is only appended to, so pointers held by a snapshot stay valid after
    // Remove().
    std::vector<std::unique_ptr<Timer>> all_;
};

class Keyed : public platform::Component {
  public:
    Keyed(int key, std::function<void(int)>& hook) : key_(key), hook_(&hook) {}
    void Fire() { (*hook_)(key_); }

  private:
    int key_;
    std::function<void(int)>* hook_;
};

// A pure function of x: both sides derive the same pseudo-random bits from key and frame without
// sharing a generator, whose state would depend on who draws first.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Seeded random frame times (steady stretches, jittered ones, 12 s frames), glides of the
// scales, pauses between frames and from callbacks, and timers restarted with new gaps and
// spaces, removed and added while they wait and from inside the pass.
TEST_F(VoTimeTest, TheFramePassFiresInTheFramesOfAPerFrameWalk) {
    constexpr int kKeys = 48;
    std::function<void(int)> realHook;
    std::vector<VoidDelegate> delegates;
    for (int k = 0; k < kKeys; ++k)
        delegates.push_back(VoidDelegate::Bind<&Keyed::Fire>(
            engine.CreateObject("k" + std::to_string(k)).AddComponent<Keyed>(k, realHook)));
    VoTime::Singleton();
    Step(2);  // the clock's creation pass and one frame: from here both count alike

    WalkedClock model;
    std::vector<std::string> realLog, modelLog;
    const auto space = [](int s) { return static_cast<Space>(s); };
    const float gaps[] = {0.0f, 0.001f, kDt, 0.25f, 0.5f, 1.0f, -1.0f};
    // Last digits 0 to 6 pick a listed gap, 7 and 8 one from 0.01 to about 3 s, 9 one from 3 to
    // about 70 s. For r = 12800009 the digit is 9 and r >> 8 is 50000, so u is 0.5 and the gap
    // 36.5.
    const auto gapOf = [&](std::uint64_t r) {
        const auto pick = r % 10;
        if (pick < 7) return gaps[pick];
        const float u = static_cast<float>((r >> 8) % 100000) / 100000.0f;
        return pick < 9 ? 0.01f + 3.0f * u : 3.0f + 67.0f * u;  // up to past the wheel
    };
    // What a firing does, the same on both sides: a function of the key and the frame.
    struct Side {
        std::function<void(int, int, float, int)> add;
        std::function<void(int)> remove, toggle;
        std::function<void()> removeGame;
    };
    // Nine of the 64 outcomes can act: five restart another timer, one restarts the firing timer,
    // one removes a timer, one toggles a pause, and one clears the Game timers in one case of
    // eight.
    const auto act = [&](const Side& side, int key) {
        const std::uint64_t r =
            Mix(static_cast<std::uint64_t>(key) * 1000003u + static_cast<std::uint64_t>(frame()));
        const auto other = static_cast<int>((r >> 16) % kKeys);
        const auto s = static_cast<int>((r >> 24) % 4);
        switch (r % 64) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                side.add(other, s, gapOf(r >> 32), static_cast<int>((r >> 28) % 4));
                break;
            case 5:
                side.add(key, s, gapOf(r >> 32), static_cast<int>((r >> 28) % 4));
                break;
            case 6:
                side.remove(other);
                break;
            case 7:
                side.toggle(s);
                break;
            case 8:
                if ((r >> 40) % 8 == 0) side.removeGame();
                break;
            default:
                break;
        }
    };
    const Side real{[&](int k, int s, float g, int n) {
                        VoTime::Add(space(s), delegates[static_cast<std::size_t>(k)], g, n);
                    },
                    [&](int k) { VoTime::Remove(delegates[static_cast<std::size_t>(k)]); },
                    [&](int s) {
                        if (VoTime::IsPausedFor(space(s)))
                            VoTime::Resume(space(s));
                        else
                            VoTime::Pause(space(s));
                    },
                    [] { VoTime::RemoveGameTimers(); }};
    const Side walked{[&](int k, int s, float g, int n) { model.Add(k, s, g, n); },
                      [&](int k) { model.Remove(k); },
                      [&](int s) {
                          auto& sp = model.spaces[static_cast<std::size_t>(s)];
                          if (sp.IsPaused())
                              sp.Resume();
                          else
                              sp.Pause();
                      },
                      [&] { model.RemoveInSpace(0); }};
    realHook = [&](int k) {
        realLog.push_back(std::to_string(k) + "@" + std::to_string(frame()));
        act(real, k);
    };
    model.onFire = [&](int k) {
        modelLog.push_back(std::to_string(k) + "@" + std::to_string(frame()));
        act(walked, k);
    };
    const auto both = [&](auto&& f) {
        f(real);
        f(walked);
    };

    // The fixed seed repeats the same run, so a reported frame can be reached again. Values are
    // drawn before both() is called, because a draw inside it would give the two sides different
    // numbers.
    std::mt19937 rng(20);
    const auto u = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    for (int k = 0; k < kKeys; ++k) {
        const int s = static_cast<int>(rng() % 4);
        const float g = gapOf(Mix(rng()));
        const int n = static_cast<int>(rng() % 3);
        both([&](const Side& side) { side.add(k, s, g, n); });
    }
    int mode = 0;
    float steady = kDt;
    std::size_t fired = 0;
    for (int f = 0; f < 24000; ++f) {
        if (f % 700 == 0) {
            mode = static_cast<int>(rng() % 4);
            steady = rng() % 2 ? kDt : u(0.004f, 0.05f);
        }
        float dt = steady;
        if (mode == 1) dt = u(0.001f, 0.1f);
        if (mode == 2 && rng() % 200 == 0) dt = 12.0f;
        const auto r = rng() % 1000;
        if (r < 20) {  // a waiting timer changed
            const int k = static_cast<int>(rng() % kKeys), s = static_cast<int>(rng() % 4);
            const float g = gapOf(Mix(rng()));
            const int n = static_cast<int>(rng() % 4);
            both([&](const Side& side) { side.add(k, s, g, n); });
        } else if (r < 24) {
            const int k = static_cast<int>(rng() % kKeys);
            both([&](const Side& side) { side.remove(k); });
        } else if (r < 28) {
            const int s = static_cast<int>(rng() % 4);
            both([&](const Side& side) { side.toggle(s); });
        } else if (r < 31) {
            const auto s = static_cast<std::size_t>(rng() % 4);
            const float targets[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f, 1.0f, -0.5f};
            const float target = targets[rng() % 7], factor = rng() % 2 ? 2.0f : 8.0f;
            VoTime::SetTimeScale(space(static_cast<int>(s)), target, factor);
            model.spaces[s].SetTimeScaleTarget(target, factor);
        }
        engine.Step(dt);
        // The model runs after the engine's step and takes the delta the engine reports, so both
        // clocks see the same frame number and the same time even if that differs from dt.
        model.Pass(platform::Time::deltaTime());
        // Stops at the first difference, because one wrong firing changes the follow-ups and would
        // blur the cause.
        ASSERT_EQ(realLog, modelLog) << "frame " << frame();
        fired += realLog.size();
        realLog.clear();
        modelLog.clear();
    }
    EXPECT_EQ(VoTime::Singleton().TimerCount(), model.size());
    // Two empty logs would compare equal as well; this shows that the run had enough firings to
    // mean something.
    EXPECT_GT(fired, 5000u);
}

}  // namespace
}  // namespace Vo
