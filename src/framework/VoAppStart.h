// The framework's start-up, placed in each scene; it runs when the component starts. Once per
// process: VoCore and VoDebug are initialised (the debug flag and profile come from here).
// In every scene: a transitioner is made from `transitionerPrefab` (else the resource
// "VoTransitioner") if VoCore holds none, the pools are cleared and this scene's registered,
// and when some fill gradually the cover is held over the scene until they are ready.
#pragma once

#include <vector>

#include "framework/VoDebug.h"
#include "framework/VoPool.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace Vo {

class VoAppStart : public platform::Component {
  public:
    bool debugMode = false;
    VoDebug::DebugProfile debugProfile = VoDebug::DebugProfile::None;
    const platform::Prefab* transitionerPrefab = nullptr;
    std::vector<VoPool::PoolEntry> poolObjects;

  protected:
    void Start() override;

  private:
    void EnsureTransitioner();
};

}  // namespace Vo
