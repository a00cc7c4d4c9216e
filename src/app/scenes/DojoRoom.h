// Puts the effects in the room a dojo's backdrop shows: while the dojo is on screen its
// picture's room shapes the reverb on the effects bus, and when it goes the effects are dry
// again. The picture is read each frame, so a change of backdrop is heard at once.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/devices/AudioRoom.h"

namespace app {

class DojoRoom : public platform::Component {
  public:
    std::function<int()> picture;            // the backdrop on show, -1 for none
    std::vector<platform::AudioRoom> rooms;  // one for each backdrop

  protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace app
