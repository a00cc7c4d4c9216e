// Holds a particle system for the scene; does nothing else.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/devices/ParticleSystem.h"

class NParticle : public platform::Component {
  public:
    platform::Ref<platform::ParticleSystem> particleSystem;
};
