// Holds the scene transitioner and forwards scene changes to it; the entry point for them.
#pragma once

#include <string>

#include "framework/VoSingleton.h"
#include "framework/VoTransitioner.h"
#include "platform/core/Ref.h"

namespace Vo {

class VoCore : public VoSingleton<VoCore> {
  public:
    VoTransitioner* Transitioner() const { return _Transitioner.Get(); }
    // Names its object "Transitioner" and keeps it across scene loads.
    void SetTransitioner(VoTransitioner* transitioner);

    // Ignored while no transitioner is set.
    void FadeToScene(int sceneId);
    void FadeToScene(const std::string& sceneId);

  protected:
    void OnInitialize() override {}

  private:
    friend class VoSingleton<VoCore>;
    VoCore() = default;

    platform::Ref<VoTransitioner> _Transitioner;
};

}  // namespace Vo
