#include "platform/devices/ParticleSystem.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/BitCast.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalized(Vec3 v, Vec3 fallback) {
    const float len = v.Length();
    return len > 1e-6f ? v * (1.0f / len) : fallback;
}

// Emission counts are sums of float frame times; without this a frame that should carry
// exactly one particle can round down to none.
constexpr float kCarrySlack = 1e-3f;

// The particles' random numbers: a 32-bit linear congruential generator, and the same
// generator stepped n times at once (x -> a^n x + c (a^(n-1) + ... + 1)).
constexpr std::uint32_t kRandMul = 1664525u, kRandAdd = 1013904223u;
struct RandJump {
    std::uint32_t mul = 1, add = 0;
};
constexpr RandJump Jump(int n) {
    RandJump j;
    for (int i = 0; i < n; ++i) j = {j.mul * kRandMul, j.add * kRandMul + kRandAdd};
    return j;
}
constexpr int kDraws = 4, kBoxDraws = 3;  // direction (2), colour (2); place in the box (3)
constexpr RandJump kJump = Jump(kDraws), kBoxedJump = Jump(kDraws + kBoxDraws);

bool SameBits(float a, float b) {
    return BitCast<std::uint32_t>(a) == BitCast<std::uint32_t>(b);
}
bool SameBits(Vec3 a, Vec3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(const Color& a, const Color& b) {
    return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a);
}
template <typename Key>
bool SameBits(const std::vector<Key>& a, const std::vector<Key>& b) {
    static_assert(std::is_trivially_copyable_v<Key> && sizeof(Key) % sizeof(float) == 0,
                  "keys are plain floats, compared bit for bit");
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0);
}
bool SameBits(const Gradient& a, const Gradient& b) {
    return SameBits(a.colorKeys, b.colorKeys) && SameBits(a.alphaKeys, b.alphaKeys);
}
// The same colour for every draw: only what the mode samples is compared.
bool SameSamples(const MinMaxGradient& a, const MinMaxGradient& b) {
    if (a.mode != b.mode) return false;
    switch (a.mode) {
        case MinMaxGradient::Mode::Color:
            return SameBits(a.colorMin, b.colorMin);
        case MinMaxGradient::Mode::TwoColors:
            return SameBits(a.colorMin, b.colorMin) && SameBits(a.colorMax, b.colorMax);
        case MinMaxGradient::Mode::Gradient:
            return SameBits(a.gradientMin, b.gradientMin);
        case MinMaxGradient::Mode::TwoGradients:
            return SameBits(a.gradientMin, b.gradientMin) && SameBits(a.gradientMax, b.gradientMax);
    }
    return false;
}

}  // namespace

void ParticleSystem::CollectBelow(const GameObject& object, std::vector<ParticleSystem*>& out) {
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        const GameObject& child = object.child(i);
        for (std::size_t k = 0; k < child.componentCount(); ++k)
            if (auto* ps = dynamic_cast<ParticleSystem*>(&child.component(k))) out.push_back(ps);
        CollectBelow(child, out);
    }
}

// A system below is reached when every object down to it is active, which is its own object
// being active in the hierarchy.
void ParticleSystem::ApplyBelow(Action action) {
    const std::uint32_t version = engine().hierarchyVersion();
    if (!belowFound_ || belowVersion_ != version) {
        below_.clear();
        CollectBelow(gameObject(), below_);
        belowFound_ = true;
        belowVersion_ = version;
    }
    for (ParticleSystem* ps : below_)
        if (ps->gameObject().activeInHierarchy()) (ps->*action)();
}

void ParticleSystem::Play(bool withChildren) {
    if (!gameObject().activeInHierarchy()) return;
    TraceEvent("particle").Str("object", gameObject().name()).Str("action", "play");
    StartEmitting();
    if (withChildren) ApplyBelow(&ParticleSystem::StartEmitting);
}

void ParticleSystem::Stop(bool withChildren) {
    if (!gameObject().activeInHierarchy()) return;
    TraceEvent("particle").Str("object", gameObject().name()).Str("action", "stop");
    StopEmitting();
    if (withChildren) ApplyBelow(&ParticleSystem::StopEmitting);
}

// Held in the engine's resources so that every system of the engine finds the same table;
// each system keeps it alive as long as it may read it.
struct AgesHandle {
    std::shared_ptr<void> ages;
};

void ParticleSystem::Ages::Advance(int now, float dt) {
    // After a frame no system looked, no particle born before it is alive: nothing before it
    // is read. The same when the last birth is older than the table.
    if (frame == now - 1 && now - lastBirth < kFrames)
        for (float& a : sum) a += dt;
    frame = now;
    sum[static_cast<std::size_t>(now & kMask)] = 0.0f;
}

void ParticleSystem::StartEmitting() {
    // As on the platform, playing a system that is still emitting does not restart it.
    if (!isActiveAndEnabled() || emitting_) return;
    if (rng_ == 0) rng_ = Id().slot * 2654435761u + 0x9e3779b9u;
    if (!ages_) {
        Resources& r = engine().resources();
        static constexpr std::string_view kKey = "particle ages";
        AgesHandle* h = r.Get<AgesHandle>(kKey);
        if (!h) h = &r.Add(std::string(kKey), std::make_shared<AgesHandle>());
        if (!h->ages) h->ages = std::make_shared<Ages>();
        ages_ = std::static_pointer_cast<Ages>(h->ages);
    }
    emitting_ = true;
    idleFrames_ = 0;
    SetWantsUpdate(true);
    emitTime_ = 0.0f;
    emitCarry_ = 0.0f;
    playFrame_ = Time::frameCount();
    Emit(burstCount);
}

void ParticleSystem::StopEmitting() {
    emitting_ = false;
}

bool ParticleSystem::isPlaying() const {
    return emitting_ || count_ != 0;
}

bool ParticleSystem::ShapeUnchanged() const {
    return SameBits(shape_.direction, direction) && SameBits(shape_.spread, spread) &&
           SameBits(shape_.speed, startSpeed) && SameBits(shape_.box, shapeBox) &&
           SameSamples(shape_.color, startColor);
}

void ParticleSystem::TakeShape() {
    shapeSet_ = true;
    shape_.direction = direction;
    shape_.d = Normalized(direction, {0, 1, 0});
    shape_.side = Normalized(
        Cross(std::fabs(shape_.d.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, shape_.d), {1, 0, 0});
    shape_.up = Cross(shape_.d, shape_.side);
    shape_.spread = spread;
    shape_.speed = startSpeed;
    shape_.box = shapeBox;
    shape_.boxed = shapeBox.x != 0.0f || shapeBox.y != 0.0f || shapeBox.z != 0.0f;
    shape_.color = startColor;
}

// The draws of one particle in the order they were always made: direction, colour, place.
ParticleSystem::Drawn ParticleSystem::Draw(const Shape& shape, std::uint32_t seed) {
    std::uint32_t rng = seed;
    const auto next = [&rng] {
        rng = rng * kRandMul + kRandAdd;
        return static_cast<float>(rng >> 8) / 16777216.0f;
    };
    Drawn out;
    const float theta = shape.spread * next();
    const float phi = 6.2831853f * next();
    const Vec3 dir = shape.d * std::cos(theta) +
                     (shape.side * std::cos(phi) + shape.up * std::sin(phi)) * std::sin(theta);
    const float pick = next();
    out.color = shape.color.Sample(pick, next());
    out.velocity = dir * shape.speed;
    if (shape.boxed) {
        const float bx = next(), by = next(), bz = next();
        out.start = {shape.box.x * (bx - 0.5f), shape.box.y * (by - 0.5f),
                     shape.box.z * (bz - 0.5f)};
    }
    return out;
}

void ParticleSystem::WorkOutLazy() {
    for (int k = count_ - lazy_; k < count_; ++k) {
        const auto i = static_cast<std::size_t>((head_ + k) & kMask);
        const Drawn p = Draw(shape_, seeds_[i]);
        startX_[i] = p.start.x;
        startY_[i] = p.start.y;
        startZ_[i] = p.start.z;
        velX_[i] = p.velocity.x;
        velY_[i] = p.velocity.y;
        velZ_[i] = p.velocity.z;
        colors_[i] = p.color;
    }
    lazy_ = 0;
}

void ParticleSystem::Emit(int count) {
    // Settings changed since the lazy particles were born: they keep the old ones.
    if (!shapeSet_ || !ShapeUnchanged()) {
        WorkOutLazy();
        TakeShape();
    }
    int n = count < kMaxParticles - count_ ? count : kMaxParticles - count_;
    if (n <= 0) return;
    const RandJump jump = shape_.boxed ? kBoxedJump : kJump;
    std::uint32_t rng = rng_;
    for (int k = 0; k < n; ++k) {
        seeds_[static_cast<std::size_t>((head_ + count_ + k) & kMask)] = rng;
        rng = rng * jump.mul + jump.add;
    }
    rng_ = rng;
    count_ += n;
    lazy_ += n;
    // Into the newest cohort while it is of this frame and lifetime, else into a new one.
    const int frame = Time::frameCount();
    while (n > 0) {
        const auto last = static_cast<std::size_t>(cohortEnd_ - 1);
        if (cohortEnd_ > cohortBegin_ && cohortBorn_[last] == frame &&
            cohortLifetime_[last] == startLifetime && cohortSize_[last] < 255) {
            const int room = 255 - cohortSize_[last];
            const int take = n < room ? n : room;
            cohortSize_[last] = static_cast<std::uint8_t>(cohortSize_[last] + take);
            n -= take;
        } else {
            PushCohort(frame);
            --n;
        }
    }
}

void ParticleSystem::PushCohort(int frame) {
    ages_->CatchUp(frame, Time::deltaTime());
    ages_->lastBirth = frame;
    if (cohortEnd_ == kCohortSlots) {
        // At most kMaxParticles are live: they fit in the first half.
        const int n = cohortEnd_ - cohortBegin_;
        for (int k = 0; k < n; ++k) {
            const auto from = static_cast<std::size_t>(cohortBegin_ + k);
            const auto to = static_cast<std::size_t>(k);
            cohortAge_[to] = cohortAge_[from];
            cohortLifetime_[to] = cohortLifetime_[from];
            cohortBorn_[to] = cohortBorn_[from];
            cohortSize_[to] = cohortSize_[from];
        }
        ownEnd_ -= cohortBegin_;
        cohortBegin_ = 0;
        cohortEnd_ = n;
    }
    const auto c = static_cast<std::size_t>(cohortEnd_);
    if (cohortEnd_ > cohortBegin_ && cohortLifetime_[c - 1] != startLifetime)
        mixedLifetimes_ = true;
    cohortAge_[c] = 0.0f;
    cohortLifetime_[c] = startLifetime;
    cohortBorn_[c] = frame;
    cohortSize_[c] = 1;
    ++cohortEnd_;
}

// The usual frame touches only the oldest cohort and calls nothing but in tail position, so
// that it saves no registers.
void ParticleSystem::Update() {
    const int frame = Time::frameCount();
    if (count_ != 0) {
        const Ages& ages = *ages_;  // there since the first Play
        // Nothing to do while the oldest cohort is alive, sums its age in the table and stays
        // there in the next frame, and no other can end before it.
        const auto c = static_cast<std::size_t>(cohortBegin_);
        const int born = cohortBorn_[c];
        if (ages.frame != frame || mixedLifetimes_ || ownEnd_ != cohortBegin_ ||
            frame - born >= Ages::kFrames - 1 ||
            (born != frame &&
             !(ages.sum[static_cast<std::size_t>(born & Ages::kMask)] < cohortLifetime_[c])))
            return FullUpdate(frame);
    } else if (!emitting_) {
        // Off the walk until the next Play, once idle for a while: an effect played every few
        // frames would otherwise leave and join it on every shot, which costs more.
        if (++idleFrames_ >= kIdleFrames) return SetWantsUpdate(false);
        return;
    }
    if (emitting_ && playFrame_ != frame) return RunEmission();
}

void ParticleSystem::FullUpdate(int frame) {
    ages_->CatchUp(frame, Time::deltaTime());
    AgeAndExpire(frame);
    if (emitting_ && playFrame_ != frame) RunEmission();
}

void ParticleSystem::AgeAndExpire(int frame) {
    const float dt = Time::deltaTime();
    for (int k = cohortBegin_; k < ownEnd_; ++k) cohortAge_[static_cast<std::size_t>(k)] += dt;
    // A cohort whose birth frame leaves the table in the next frame takes its age along.
    while (ownEnd_ < cohortEnd_ &&
           frame - cohortBorn_[static_cast<std::size_t>(ownEnd_)] >= Ages::kFrames - 1) {
        const auto c = static_cast<std::size_t>(ownEnd_);
        cohortAge_[c] = ages_->sum[static_cast<std::size_t>(cohortBorn_[c] & Ages::kMask)];
        ++ownEnd_;
    }
    ExpireCohorts(frame);
}

void ParticleSystem::RunEmission() {
    const float dt = Time::deltaTime();
    // A rate of zero (a burst alone) adds nothing to the carry, whatever the time run.
    const bool rated = emissionRate != 0.0f;
    float run = dt;
    if (!looping) {
        if (rated) run = std::fmin(dt, std::fmax(0.0f, duration - emitTime_));
        emitTime_ += dt;
        if (emitTime_ >= duration) emitting_ = false;
    } else if (duration > 0.0f) {
        // fmod gives back what is already below the duration, and exactly t - duration for a
        // time up to twice it: the call only when a frame is longer than the whole duration.
        const float t = emitTime_ + dt;
        emitTime_ = std::fabs(t) < duration            ? t
                    : t >= 0.0f && t < 2.0f * duration ? t - duration
                                                       : std::fmod(t, duration);
    }
    if (rated) emitCarry_ += emissionRate * run;
    // At least one whole particle; truncation is the floor there.
    const float carry = emitCarry_ + kCarrySlack;
    if (carry >= 1.0f) {
        const int n = static_cast<int>(carry);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::ExpireCohorts(int frame) {
    // Cohorts born this frame are the last ones; they start ageing in the next frame.
    const auto aged = [&](int k) { return cohortBorn_[static_cast<std::size_t>(k)] != frame; };
    // One lifetime for all (the usual case): the oldest go first, from the front.
    while (cohortBegin_ < cohortEnd_ && aged(cohortBegin_)) {
        const auto c = static_cast<std::size_t>(cohortBegin_);
        if (CohortAge(cohortBegin_) < cohortLifetime_[c]) break;
        head_ = (head_ + cohortSize_[c]) & kMask;
        count_ -= cohortSize_[c];
        ++cohortBegin_;
    }
    if (ownEnd_ < cohortBegin_) ownEnd_ = cohortBegin_;
    if (lazy_ > count_) lazy_ = count_;
    if (cohortBegin_ == cohortEnd_) {
        cohortBegin_ = cohortEnd_ = ownEnd_ = 0;
        mixedLifetimes_ = false;
        return;
    }
    if (!mixedLifetimes_) return;
    int firstDead = cohortBegin_;
    while (firstDead < cohortEnd_ && aged(firstDead) &&
           CohortAge(firstDead) < cohortLifetime_[static_cast<std::size_t>(firstDead)])
        ++firstDead;
    if (firstDead == cohortEnd_ || !aged(firstDead)) return;
    // Close the gaps, keeping the order; the lazy ones left are still the newest.
    const int firstLazy = count_ - lazy_;
    int readP = head_, writeP = head_, writeC = cohortBegin_, ownEnd = cohortBegin_;
    count_ = 0;
    lazy_ = 0;
    for (int k = cohortBegin_; k < cohortEnd_; ++k) {
        const auto c = static_cast<std::size_t>(k);
        const int size = cohortSize_[c];
        if (aged(k) && CohortAge(k) >= cohortLifetime_[c]) {
            readP += size;
            continue;
        }
        for (int j = 0; j < size; ++j) {
            const auto from = static_cast<std::size_t>((readP + j) & kMask);
            const auto to = static_cast<std::size_t>((writeP + j) & kMask);
            startX_[to] = startX_[from];
            startY_[to] = startY_[from];
            startZ_[to] = startZ_[from];
            velX_[to] = velX_[from];
            velY_[to] = velY_[from];
            velZ_[to] = velZ_[from];
            colors_[to] = colors_[from];
            seeds_[to] = seeds_[from];
            if (readP - head_ + j >= firstLazy) ++lazy_;
        }
        readP += size;
        writeP += size;
        count_ += size;
        if (k < ownEnd_) ++ownEnd;
        const auto w = static_cast<std::size_t>(writeC++);
        cohortAge_[w] = cohortAge_[c];
        cohortLifetime_[w] = cohortLifetime_[c];
        cohortBorn_[w] = cohortBorn_[c];
        cohortSize_[w] = cohortSize_[c];
    }
    cohortEnd_ = writeC;
    ownEnd_ = ownEnd;
}

const std::array<ParticleSystem::Particle, ParticleSystem::kMaxParticles>&
ParticleSystem::particles() const {
    if (!view_) view_ = std::make_unique<std::array<Particle, kMaxParticles>>();
    std::size_t out = 0;
    int p = head_;
    const int firstLazy = count_ - lazy_;
    for (int k = cohortBegin_; k < cohortEnd_; ++k) {
        const auto c = static_cast<std::size_t>(k);
        const float age = CohortAge(k);
        for (int j = 0; j < cohortSize_[c]; ++j, ++p) {
            const auto i = static_cast<std::size_t>(p & kMask);
            const Drawn d = static_cast<int>(out) >= firstLazy
                                ? Draw(shape_, seeds_[i])
                                : Drawn{{startX_[i], startY_[i], startZ_[i]},
                                        {velX_[i], velY_[i], velZ_[i]},
                                        colors_[i]};
            (*view_)[out++] = Particle{d.start + d.velocity * age, d.velocity, d.color,       age,
                                       cohortLifetime_[c],         true,       cohortBorn_[c]};
        }
    }
    for (; out < view_->size(); ++out) (*view_)[out] = Particle{};
    return *view_;
}

void ParticleSystem::OnDisable() {
    // Off screen the platform drops the effect; frozen particles would keep it "playing".
    emitting_ = false;
    count_ = 0;
    lazy_ = 0;
    cohortBegin_ = cohortEnd_ = ownEnd_ = 0;
    mixedLifetimes_ = false;
}

}  // namespace platform
