// A particle effect on an object. Play/Stop act on this system and, by default, on the
// particle systems below it, as the platform does. Particles are simulated in a fixed pool
// (no allocation while playing) so the desktop player can draw them. A mask of the live slots
// keeps an idle system, and the dead slots of a busy one, out of every per-frame walk.
//
// Trace: "particle" {object, action: "play"|"stop"} for the system it was called on.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/devices/Gradient.h"

namespace platform {

class ParticleSystem : public Component {
  public:
    static constexpr int kMaxParticles = 64;

    struct Particle {
        Vec3 position;  // relative to the system's object
        Vec3 velocity;
        Color color;
        float age = 0.0f;
        float lifetime = 0.0f;
        bool alive = false;
        int bornFrame = 0;  // ages from the frame after it was born
    };

    // Authoring.
    MinMaxGradient startColor;
    float duration = 0.3f;  // seconds of emission per play
    bool looping = false;
    float startLifetime = 0.4f;  // seconds
    float startSpeed = 3.0f;
    float startSize = 0.1f;
    float emissionRate = 60.0f;  // particles per second while emitting
    int burstCount = 8;          // particles emitted at once on Play
    Vec3 direction{0, 1, 0};
    float spread = 0.5f;  // radians around `direction`
    // Particles are born anywhere in a box of this size centred on the object; zero: at its
    // centre.
    Vec3 shapeBox{0, 0, 0};

    // A system still emitting carries on rather than restarting, as on the platform.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Emitting, or particles still alive.
    bool isPlaying() const;
    bool isEmitting() const { return emitting_; }
    int aliveCount() const { return std::popcount(live_); }
    const std::array<Particle, kMaxParticles>& particles() const { return particles_; }

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    using Action = void (ParticleSystem::*)();
    static void ApplyBelow(const GameObject& object, Action action);
    void StartEmitting();
    void StopEmitting();
    float NextRandom();
    void Emit(int count);
    std::array<Particle, kMaxParticles> particles_{};
    std::uint64_t live_ = 0;  // bit i: particles_[i].alive
    static_assert(kMaxParticles <= 64, "the live mask has one bit per slot");
    float emitTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool emitting_ = false;
    int playFrame_ = -1;
    std::uint32_t rng_ = 0;
};

}  // namespace platform
