// Recolours a particle effect (a system and the systems below it) and restores its designed
// start colours later. Recording and restoring walk the root first, then the descendants that
// are active within the effect, depth first in child order; recolouring reaches inactive ones
// too, so a child that is inactive at recording time is recoloured but never restored.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/devices/Gradient.h"
#include "platform/devices/ParticleSystem.h"

class ParticleSystemTools {
  public:
    ParticleSystemTools() = delete;

    // Every system of the effect, inactive ones included, takes `color` as its constant start
    // colour. Null does nothing.
    static void ChangeParticleSystemColor(platform::ParticleSystem* particleSystem,
                                          platform::Color color);
    // The i-th system in recording order takes the i-th recorded setting; systems past the end
    // of the list keep theirs. Null does nothing.
    static void ResetParticleSystemColor(
        platform::ParticleSystem* particleSystem,
        const std::vector<platform::MinMaxGradient>& particleSystemOriginalColors);
    // The start-colour settings in recording order, each copied whole.
    static std::vector<platform::MinMaxGradient> RecordStartColors(
        const platform::ParticleSystem& particleSystem);
};
