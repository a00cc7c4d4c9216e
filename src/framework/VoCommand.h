// A named command with execute and undo; both do nothing in the base.
#pragma once

#include <string>

namespace Vo {

class VoCommand {
  public:
    virtual ~VoCommand() = default;
    virtual void Execute() {}
    virtual void Undo() {}

    std::string name = "Untitled Command";
};

}  // namespace Vo
