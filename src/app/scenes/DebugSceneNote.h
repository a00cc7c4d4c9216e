// Writes "Scene NAME started" to the debug overlay when its scene starts.
#pragma once

#include "platform/core/Component.h"

namespace app {

class DebugSceneNote : public platform::Component {
  protected:
    void Start() override;
};

}  // namespace app
