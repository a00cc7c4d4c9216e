/*
 * Feeds a queue of commands through one loop: Add and Insert place a command and InjectAt calls
 * Resolve, Resolve waits out the front command's delay or goes straight on, and Execute runs it,
 * takes it off and calls Resolve for the next. A row of commands without delay therefore runs
 * nested on one stack. Resolve acts only in Ready, so commands queued while another waits, runs or
 * holds the lock just join the list.
 */
#include "framework/VoSequencer.h"

#include "framework/VoTime.h"

namespace Vo {

VoSequencer::VoSequencer(std::string name_, bool autoStart_, bool forceStartFirst_)
    : name(std::move(name_)), autoStart(autoStart_), forceStartFirst(forceStartFirst_) {}

// A pending wait goes with the sequencer (its callback would find no target anyway); no clock
// is made for that.
VoSequencer::~VoSequencer() {
    if (VoTime::Existing()) VoTime::Remove(ExecuteDelegate());
}

VoSequencer::CommandPtr VoSequencer::Add(VoidDelegate onExecute, float delay, int priority) {
    auto c = std::make_shared<VoSequenceCommand>(onExecute);
    c->delay = delay;
    c->priority = priority;
    return Add(std::move(c));
}

VoSequencer::CommandPtr VoSequencer::Add(SeqComDelegate d, float delay, bool lockSequence,
                                         int priority) {
    auto c = std::make_shared<VoSequenceCommand>(d);
    c->delay = delay;
    c->lockSequence = lockSequence;
    c->priority = priority;
    return Add(std::move(c));
}

VoSequencer::CommandPtr VoSequencer::Add(CommandPtr command) {
    if (!command) return nullptr;
    const int index = AddIndexForPriority(command->priority);
    return InjectAt(std::move(command), index);
}

VoSequencer::CommandPtr VoSequencer::Insert(SeqComDelegate d, float delay, bool lockSequence) {
    auto c = std::make_shared<VoSequenceCommand>(d);
    c->delay = delay;
    c->lockSequence = lockSequence;
    return Insert(std::move(c));
}

VoSequencer::CommandPtr VoSequencer::Insert(CommandPtr command) {
    if (!command) return nullptr;
    // The running callback may have cleared the queue, and index 1 lies past the end of an empty
    // list.
    const int index = isMidExecution && !commandList.empty() ? 1 : 0;
    return InjectAt(std::move(command), index);
}

// Lands behind commands of equal priority: with 1, 1, 3 queued and none running, priority 1 gives
// index 2 and priority 3 gives 3. The running command at 0 is skipped, whatever its priority.
int VoSequencer::AddIndexForPriority(int priority) const {
    for (std::size_t i = 0; i < commandList.size(); ++i) {
        if (i == 0 && isMidExecution) continue;
        if (commandList[i]->priority > priority) return static_cast<int>(i);
    }
    return static_cast<int>(commandList.size());
}

VoSequencer::CommandPtr VoSequencer::InjectAt(CommandPtr command, int index) {
    commandList.insert(commandList.begin() + index, command);
    // With autoStart, an idle queue and no delay, the command has already run when this returns.
    if (autoStart) Resolve();
    return command;
}

void VoSequencer::Resolve() {
    if (state != State::Ready || commandList.empty()) return;
    state = State::Resolving;
    const float delay = commandList.front()->delay;
    if (delay != 0.0f) {
        // Repeat count 0 never matches the count of firings, so this timer fires until removed;
        // adding the same delegate again restarts it with the new gap.
        VoTime::Add(VoTime::TimeSpaceType::Game, ExecuteDelegate(),
                    &VoTime::Singleton().gameObject(), delay, 0);
        return;
    }
    // A timer left by the previous command would call Execute again.
    VoTime::Remove(ExecuteDelegate());
    Execute();
}

void VoSequencer::Execute() {
    if (!commandList.empty()) {
        // Held while its callback runs, even if the callback clears the queue.
        const CommandPtr current = commandList.front();
        if (current->lockSequence) {
            state = State::Locked;
            DropLockHolder();
            lockHolder_ = current;
            current->SetUnlockSequence(VoidDelegate::Bind<&VoSequencer::Unlock>(*this));
            VoTime::Remove(ExecuteDelegate());
        }
        isMidExecution = true;
        current->Execute();
        // A callback that cleared the queue and queued anew leaves the new command in place.
        if (!commandList.empty() && commandList.front() == current)
            commandList.erase(commandList.begin());
        isMidExecution = false;
    }
    if (commandList.empty()) {
        // A lock taken by the last command ends here; its command unlocks nothing later.
        if (state == State::Locked) DropLockHolder();
        state = State::Ready;
        VoTime::Remove(ExecuteDelegate());
        return;
    }
    if (state != State::Locked) {
        // Resolve returns at once unless state is Ready, and here it is normally still Resolving.
        state = State::Ready;
        Resolve();
    }
}

void VoSequencer::Unlock() {
    lockHolder_.reset();
    state = State::Ready;
    Resolve();
}

// An onUnlock that no longer points at this sequencer is left alone.
void VoSequencer::DropLockHolder() {
    if (const CommandPtr holder = lockHolder_.lock())
        if (holder->onUnlock == VoidDelegate::Bind<&VoSequencer::Unlock>(*this))
            holder->onUnlock = nullptr;
    lockHolder_.reset();
}

void VoSequencer::Clear() {
    DropLockHolder();
    VoTime::Remove(ExecuteDelegate());
    state = State::Ready;
    commandList.clear();
}

}  // namespace Vo
