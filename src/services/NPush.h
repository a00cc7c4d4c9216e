// Starts the push-notification service three seconds after its scene starts.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class NPush : public platform::Component {
  public:
    std::string AppID;  // from the checked settings; empty leaves the service off

  protected:
    void Start() override { StartRoutine(Init()); }

  private:
    platform::Routine Init();
};
