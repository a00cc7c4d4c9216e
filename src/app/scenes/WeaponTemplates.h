// The weapons of the catalogue as the scene builds them: each record's WeaponData, the model
// template of each gun and saber (body, muzzle, glow, sounds, effects) and the particle looks
// of their effects, registered once per engine in its resources.
#pragma once

#include <string>
#include <string_view>

#include "app/data/Catalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/devices/Gradient.h"
#include "platform/devices/ParticleSystem.h"

namespace app {

// How a particle effect looks and moves, as the weapons' and the backdrop's effects give it.
struct ParticleLook {
    platform::MinMaxGradient color;
    float lifetime = 0.4f;
    float speed = 3.0f;
    float size = 0.5f;
    int burst = 8;
    float rate = 0.0f;
    float duration = 0.1f;
    bool looping = false;
    platform::Vec3 direction{0, 1, 0};
    float spread = 0.5f;
    platform::Vec3 box{0, 0, 0};  // born anywhere in a box this size
};

platform::ParticleSystem& AddParticles(platform::GameObject& object, const ParticleLook& look);

// The resource key of a record's WeaponData.
std::string WeaponKey(std::string_view name);

// Records, templates, clips and pictures, made once per engine: WeaponData and the dojos'
// copies point into them, and a reload of the scene must not pull them away.
void AddWeaponAssets(platform::Engine& engine, const Catalogue& catalogue);

}  // namespace app
