// Runs commands one after another in priority order, each after its own delay of Game time,
// and lets a command hold the queue until it is unlocked. Element 0 of the queue is the
// current command. Delays are VoTime timers, so they stop while Game is paused and go with
// the Game timers at a scene switch. Only the command that holds the lock releases it: one
// whose lock ended otherwise (it was the last command, or the queue was cleared) unlocks
// nothing later.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Delegate.h"
#include "framework/VoSequenceCommand.h"
#include "platform/core/Object.h"

namespace Vo {

class VoSequencer : public platform::Object {
  public:
    enum class State { Ready = 0, Resolving = 1, Locked = 2 };
    using CommandPtr = std::shared_ptr<VoSequenceCommand>;

    explicit VoSequencer(std::string name = "Unnamed Sequencer", bool autoStart = true,
                         bool forceStartFirst = true);
    ~VoSequencer() override;

    CommandPtr Add(VoidDelegate onExecute, float delay, int priority);
    CommandPtr Add(SeqComDelegate seqComDelegate, float delay, bool lockSequence, int priority);
    CommandPtr Add(CommandPtr sequenceCommand);
    // Next to run, ahead of every priority (behind the running command).
    CommandPtr Insert(SeqComDelegate seqComDelegate, float delay, bool lockSequence);
    CommandPtr Insert(CommandPtr sequenceCommand);

    void Resolve();
    void Clear();
    void Pause() {}
    void Resume() {}

    VoSequenceCommand* CurrentCommand() const {
        return commandList.empty() ? nullptr : commandList.front().get();
    }
    int AddIndexForPriority(int priority) const;

    State GetState() const { return state; }
    std::size_t Count() const { return commandList.size(); }
    const std::string& Name() const { return name; }

  private:
    CommandPtr InjectAt(CommandPtr command, int index);
    void Execute();
    void Unlock();
    // Takes back the unlock of the command whose lock ended without it.
    void DropLockHolder();
    VoidDelegate ExecuteDelegate() { return VoidDelegate::Bind<&VoSequencer::Execute>(*this); }

    std::string name;
    std::vector<CommandPtr> commandList;
    State state = State::Ready;
    bool autoStart = true;
    bool forceStartFirst = true;
    bool isMidExecution = false;
    std::weak_ptr<VoSequenceCommand> lockHolder_;
};

}  // namespace Vo
