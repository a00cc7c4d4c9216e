// A particle effect on an object. Play/Stop act on this system and, by default, on the
// particle systems below it, as the platform does. Particles are kept in a fixed pool (no
// allocation while playing) so the desktop player can draw them.
//
// The pool is a ring in emission order, one array per field. Particles emitted in the same
// frame with the same lifetime form a cohort that shares one age, and the oldest ones expire
// from the front of the ring; positions are not stepped but worked out (start + velocity x
// age) where they are read. A cohort's age is the frame times summed since its birth frame,
// which is the same sum for every cohort born in that frame: the systems of an engine share
// one table of those sums for the last frames, and only a cohort that outlives the table
// sums its own. A new particle keeps only the
// random state it was born with: its direction, colour and place in the box, which only a
// screen or a test reads, are worked out from it where they are read, with the emission
// settings it was born under (settings changed later are taken at the next emission, after
// the particles born before are worked out once and kept).
//
// Trace: "particle" {object, action: "play"|"stop"} for the system it was called on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/devices/Gradient.h"

namespace platform {

class ParticleSystem : public Component {
  public:
    static constexpr int kMaxParticles = 64;

    // A particle as it is read: where it is now, its age and how long it lives.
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
    // How a screen draws the particles; it changes nothing else. Glow: light added onto the
    // scene (flashes, sparks). Smoke: soft puffs laid over it that spread as they age. Piece:
    // small solid bits that tumble and fall (spent cases).
    enum class Look { Glow, Smoke, Piece };
    Look look = Look::Glow;

    // A system still emitting carries on rather than restarting, as on the platform.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Emitting, or particles still alive.
    bool isPlaying() const;
    bool isEmitting() const { return emitting_; }
    int aliveCount() const { return count_; }
    // The live particles first, oldest first, then dead slots. Made on each call (the pool
    // does not step positions); for drawing and tests, not for a per-frame game rule.
    const std::array<Particle, kMaxParticles>& particles() const;

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    using Action = void (ParticleSystem::*)();
    void ApplyBelow(Action action);
    static void CollectBelow(const GameObject& object, std::vector<ParticleSystem*>& out);
    // The emission settings a particle's random draws are turned into values with.
    struct Shape {
        Vec3 direction;  // as authored; the basis below is made from it
        Vec3 d, side, up;
        float spread = 0.0f;
        float speed = 0.0f;
        Vec3 box;
        bool boxed = false;
        MinMaxGradient color;
    };
    struct Drawn {
        Vec3 start;
        Vec3 velocity;
        Color color;
    };
    void StartEmitting();
    void StopEmitting();
    bool ShapeUnchanged() const;
    void TakeShape();
    void WorkOutLazy();
    static Drawn Draw(const Shape& shape, std::uint32_t seed);
    void Emit(int count);
    [[gnu::noinline]] void FullUpdate(int frame);
    void AgeAndExpire(int frame);
    [[gnu::noinline]] void RunEmission();
    void ExpireCohorts(int frame);
    void PushCohort(int frame);

    // The frame times summed since each of the last kFrames frames, as of `frame`, shared by
    // the systems of an engine. Each frame adds its time once, at the first system to look.
    struct Ages {
        static constexpr int kFrames = 128;
        static constexpr int kMask = kFrames - 1;
        std::array<float, kFrames> sum{};
        int frame = -2;  // before the first: no frame counts below 0
        int lastBirth = -2 * kFrames;
        void CatchUp(int now, float dt) {
            if (frame != now) Advance(now, dt);
        }
        void Advance(int now, float dt);
    };
    float CohortAge(int c) const {
        const auto i = static_cast<std::size_t>(c);
        return c < ownEnd_ ? cohortAge_[i]
                           : ages_->sum[static_cast<std::size_t>(cohortBorn_[i] & Ages::kMask)];
    }

    static constexpr int kMask = kMaxParticles - 1;
    static_assert((kMaxParticles & kMask) == 0, "the rings index with a mask");
    // The particles, a ring of count_ entries from head_, in emission order.
    std::array<float, kMaxParticles> startX_{}, startY_{}, startZ_{};
    std::array<float, kMaxParticles> velX_{}, velY_{}, velZ_{};
    std::array<Color, kMaxParticles> colors_{};
    std::array<std::uint32_t, kMaxParticles> seeds_{};  // the random state before its draws
    int head_ = 0;
    int count_ = 0;
    // The newest lazy_ particles have only their seed: the fields above are not made yet.
    int lazy_ = 0;
    // The cohorts, [cohortBegin_, cohortEnd_) in the same order: each covers the next
    // cohortSize_ particles. Linear rather than a ring so that ageing the oldest is one plain
    // loop; the live ones move back to the start when the end is reached. Those before
    // ownEnd_ have outlived the shared table and sum their own age in cohortAge_.
    static constexpr int kCohortSlots = 2 * kMaxParticles;
    std::array<float, kCohortSlots> cohortAge_{};
    std::array<float, kCohortSlots> cohortLifetime_{};
    std::array<int, kCohortSlots> cohortBorn_{};
    std::array<std::uint8_t, kCohortSlots> cohortSize_{};
    int cohortBegin_ = 0;
    int cohortEnd_ = 0;
    int ownEnd_ = 0;
    std::shared_ptr<Ages> ages_;  // the engine's, from the first Play
    // Some cohort's lifetime differs from another's: the oldest need not end first.
    bool mixedLifetimes_ = false;
    mutable std::unique_ptr<std::array<Particle, kMaxParticles>> view_;
    // The systems below, depth first, found again when the engine's hierarchy has moved.
    std::vector<ParticleSystem*> below_;
    std::uint32_t belowVersion_ = 0;
    bool belowFound_ = false;

    Shape shape_;  // what the lazy particles were born under
    bool shapeSet_ = false;

    static constexpr int kIdleFrames = 30;
    int idleFrames_ = 0;
    float emitTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool emitting_ = false;
    int playFrame_ = -1;
    std::uint32_t rng_ = 0;
};

}  // namespace platform
