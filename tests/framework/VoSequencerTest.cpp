#include "framework/VoSequencer.h"

#include <gtest/gtest.h>

#include <functional>

#include "FrameworkFixture.h"
#include "framework/VoTime.h"

namespace Vo {
namespace {

// Commands that log "name@frame" by their id and may act from inside their callback.
struct Script {
    Lines* log;
    std::function<void(VoSequenceCommand&)> during;
    void Run(VoSequenceCommand& c) {
        log->push_back(AtFrame(c.name));
        if (during) during(c);
    }
    void Void() { log->push_back(AtFrame("void")); }
};

class VoSequencerTest : public FrameworkTest {
  protected:
    VoSequencer::CommandPtr Command(const std::string& name, float delay, int priority = 1,
                                    bool lock = false) {
        auto c = std::make_shared<VoSequenceCommand>(SeqComDelegate::Bind<&Script::Run>(script));
        c->name = name;
        c->delay = delay;
        c->priority = priority;
        c->lockSequence = lock;
        return c;
    }

    Script script{&log, nullptr};
    VoSequencer sequencer{"test", true, true};
};

TEST_F(VoSequencerTest, PriorityOrderWithDelays) {
    sequencer.Add(Command("p2a", 1.0f, 2));
    sequencer.Add(Command("p1", 1.0f, 1));
    sequencer.Add(Command("p2b", 1.0f, 2));
    sequencer.Add(Command("p0", 1.0f, 0));
    EXPECT_EQ(sequencer.GetState(), VoSequencer::State::Resolving);
    Step(1 + 61 * 4);
    // The first wait, started for p2a, ends with p0 which moved to the front.
    EXPECT_EQ(Take(), (Lines{"p0@62", "p1@123", "p2a@184", "p2b@245"}));
    EXPECT_EQ(sequencer.GetState(), VoSequencer::State::Ready);
}

TEST_F(VoSequencerTest, ZeroDelaysRunAtOnceAndInsertGoesBehindTheRunningCommand) {
    sequencer.Add(Command("a", 0.0f));
    EXPECT_EQ(Take(), (Lines{"a@0"}));  // inside Add

    script.during = [&](VoSequenceCommand& c) {
        if (c.name == "first") sequencer.Insert(Command("inserted", 0.0f));
    };
    sequencer.Add(Command("first", 0.5f));
    sequencer.Add(Command("later", 0.0f, 0));  // in front of the waiting one: takes its place
    sequencer.Add(Command("last", 0.0f, 5));
    Step(1 + 30 + 30);
    EXPECT_EQ(Take(), (Lines{"later@31", "first@61", "inserted@61", "last@61"}));

    // Void callbacks too.
    sequencer.Add(VoidDelegate::Bind<&Script::Void>(script), 0.0f, 1);
    EXPECT_EQ(Take(), (Lines{"void@61"}));
}

TEST_F(VoSequencerTest, ALockHoldsTheQueueUntilUnlocked) {
    auto lock = sequencer.Add(Command("lock", 0.5f, 1, true));
    sequencer.Add(Command("b", 0.0f));
    sequencer.Add(Command("c", 0.0f));
    Step(31);
    EXPECT_EQ(Take(), (Lines{"lock@31"}));
    EXPECT_EQ(sequencer.GetState(), VoSequencer::State::Locked);
    Step(10);
    EXPECT_TRUE(Take().empty());
    lock->Unlock();
    EXPECT_EQ(Take(), (Lines{"b@41", "c@41"}));
    lock->Unlock();  // a second time: nothing
    EXPECT_TRUE(Take().empty());

    // A lock that is the last command leaves the sequencer ready.
    sequencer.Add(Command("lonely", 0.0f, 1, true));
    EXPECT_EQ(sequencer.GetState(), VoSequencer::State::Ready);
    sequencer.Add(Command("free", 0.0f));
    EXPECT_EQ(Take(), (Lines{"lonely@41", "free@41"}));
}

// The unlock callback is used up before it runs: a command released by it that unlocks the
// same lock again (or a lock taken again meanwhile) cannot start the queue a second time.
TEST_F(VoSequencerTest, AnUnlockFromTheReleasedCommandDoesNothing) {
    auto lock = sequencer.Add(Command("lock", 0.5f, 1, true));
    sequencer.Add(Command("b", 0.0f));
    sequencer.Add(Command("c", 0.0f));
    Step(31);
    ASSERT_EQ(sequencer.GetState(), VoSequencer::State::Locked);
    script.during = [&](VoSequenceCommand& c) {
        if (c.name == "b") lock->Unlock();
    };
    lock->Unlock();
    EXPECT_EQ(Take(), (Lines{"lock@31", "b@31", "c@31"}));
    EXPECT_EQ(sequencer.GetState(), VoSequencer::State::Ready);
}

// A lock that ended without its unlock (last in the queue, or cleared) leaves its command
// holding nothing: that command's late Unlock must not release a lock taken since.
TEST_F(VoSequencerTest, AStaleUnlockLeavesTheLockOfALaterCommand) {
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared);
        auto stale = sequencer.Add(Command("stale", 0.0f, 1, true));
        if (cleared) {
            sequencer.Add(Command("dropped", 0.0f));
            sequencer.Clear();
        }
        auto holder = sequencer.Add(Command("holder", 0.5f, 1, true));
        sequencer.Add(Command("after", 0.0f));
        Step(31);
        Take();
        ASSERT_EQ(sequencer.GetState(), VoSequencer::State::Locked);
        stale->Unlock();
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(sequencer.GetState(), VoSequencer::State::Locked);
        holder->Unlock();
        EXPECT_EQ(Take(), (Lines{AtFrame("after")}));
    }
}

TEST_F(VoSequencerTest, PausingGameHoldsTheDelayAndClearCancelsIt) {
    sequencer.Add(Command("held", 0.5f));
    Step(10);
    VoTime::Pause(VoTime::TimeSpaceType::Game);
    sequencer.Pause();  // no effect of its own
    Step(60);
    EXPECT_TRUE(Take().empty());
    VoTime::Resume(VoTime::TimeSpaceType::Game);
    sequencer.Resume();
    sequencer.Clear();
    EXPECT_EQ(sequencer.Count(), 0u);
    Step(60);
    EXPECT_TRUE(Take().empty());

    VoSequencer manual("manual", false, true);
    manual.Add(Command("queued", 0.0f));
    EXPECT_TRUE(Take().empty());
    manual.Resolve();
    EXPECT_EQ(Take(), (Lines{"queued@130"}));
}

}  // namespace
}  // namespace Vo
