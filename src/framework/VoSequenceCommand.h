// A command of the sequencer: a callback with a delay, a priority (lower runs earlier) and a
// lock flag; a locking command holds the queue until Unlock().
#pragma once

#include "framework/Delegate.h"
#include "framework/VoCommand.h"

namespace Vo {

class VoSequenceCommand : public VoCommand {
  public:
    explicit VoSequenceCommand(SeqComDelegate onExecute_) : onExecute(onExecute_) {}
    explicit VoSequenceCommand(VoidDelegate onVoidExecute_) : onVoidExecute(onVoidExecute_) {}

    void SetUnlockSequence(VoidDelegate unlock) { onUnlock = unlock; }
    // onExecute with this command, then onVoidExecute, each when set.
    void Execute() override {
        if (onExecute) onExecute(*this);
        if (onVoidExecute) onVoidExecute();
    }
    // Once. Cleared before it runs: an unlock reached again from the commands it releases (or a
    // lock taken again meanwhile) must neither restart the queue nor be lost.
    void Unlock() {
        if (!onUnlock) return;
        const VoidDelegate unlock = onUnlock;
        onUnlock = nullptr;
        unlock();
    }

    int id = 0;
    int priority = 1;
    float delay = 0.0f;
    bool lockSequence = false;
    SeqComDelegate onExecute;
    VoidDelegate onVoidExecute;
    VoidDelegate onUnlock;
};

}  // namespace Vo
