// The loading screen's music: played once as the screen opens, unless the player turned the
// music off on an earlier run. It is on the music bus, so the music switch rules it after that
// too.
#pragma once

#include "platform/core/Component.h"

namespace app {

class LoadingSound : public platform::Component {
  protected:
    void Start() override;
};

}  // namespace app
