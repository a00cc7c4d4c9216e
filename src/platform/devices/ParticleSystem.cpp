#include "platform/devices/ParticleSystem.h"

#include <cmath>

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

}  // namespace

// Walks the tree directly: collecting the systems first would need a buffer per call.
void ParticleSystem::ApplyBelow(const GameObject& object, Action action) {
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        const GameObject& child = object.child(i);
        if (!child.activeInHierarchy()) continue;
        for (std::size_t k = 0; k < child.componentCount(); ++k)
            if (auto* ps = dynamic_cast<ParticleSystem*>(&child.component(k))) (ps->*action)();
        ApplyBelow(child, action);
    }
}

void ParticleSystem::Play(bool withChildren) {
    if (!gameObject().activeInHierarchy()) return;
    TraceEvent("particle").Str("object", gameObject().name()).Str("action", "play");
    StartEmitting();
    if (withChildren) ApplyBelow(gameObject(), &ParticleSystem::StartEmitting);
}

void ParticleSystem::Stop(bool withChildren) {
    if (!gameObject().activeInHierarchy()) return;
    TraceEvent("particle").Str("object", gameObject().name()).Str("action", "stop");
    StopEmitting();
    if (withChildren) ApplyBelow(gameObject(), &ParticleSystem::StopEmitting);
}

void ParticleSystem::StartEmitting() {
    // As on the platform, playing a system that is still emitting does not restart it.
    if (!isActiveAndEnabled() || emitting_) return;
    if (rng_ == 0) rng_ = Id().slot * 2654435761u + 0x9e3779b9u;
    emitting_ = true;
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

float ParticleSystem::NextRandom() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    // The emission frame of `direction`, worked out again only when it changes.
    if (!(basisFor_ == direction) || !basisSet_) {
        basisFor_ = direction;
        basisSet_ = true;
        basisD_ = Normalized(direction, {0, 1, 0});
        basisSide_ = Normalized(
            Cross(std::fabs(basisD_.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, basisD_), {1, 0, 0});
        basisUp_ = Cross(basisD_, basisSide_);
    }
    const Vec3 d = basisD_, side = basisSide_, up = basisUp_;
    const int frame = Time::frameCount();
    const bool boxed = shapeBox.x != 0.0f || shapeBox.y != 0.0f || shapeBox.z != 0.0f;
    for (; count > 0 && count_ < kMaxParticles; --count) {
        const float theta = spread * NextRandom();
        const float phi = 6.2831853f * NextRandom();
        const Vec3 dir =
            d * std::cos(theta) + (side * std::cos(phi) + up * std::sin(phi)) * std::sin(theta);
        const float pick = NextRandom();
        const auto i = static_cast<std::size_t>((head_ + count_) & kMask);
        colors_[i] = startColor.Sample(pick, NextRandom());
        const Vec3 v = dir * startSpeed;
        velX_[i] = v.x;
        velY_[i] = v.y;
        velZ_[i] = v.z;
        Vec3 start{};
        if (boxed) {
            const float bx = NextRandom(), by = NextRandom(), bz = NextRandom();
            start = {shapeBox.x * (bx - 0.5f), shapeBox.y * (by - 0.5f), shapeBox.z * (bz - 0.5f)};
        }
        startX_[i] = start.x;
        startY_[i] = start.y;
        startZ_[i] = start.z;
        ++count_;

        const auto last = static_cast<std::size_t>(cohortEnd_ - 1);
        if (cohortEnd_ > cohortBegin_ && cohortBorn_[last] == frame &&
            cohortLifetime_[last] == startLifetime && cohortSize_[last] < 255)
            ++cohortSize_[last];
        else
            PushCohort(frame);
    }
}

void ParticleSystem::PushCohort(int frame) {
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

void ParticleSystem::Update() {
    if (count_ == 0 && !emitting_) {
        SetWantsUpdate(false);  // until the next Play
        return;
    }
    const float dt = Time::deltaTime();
    const int frame = Time::frameCount();
    // Cohorts born this frame are the last ones; they start ageing in the next frame.
    int end = cohortEnd_;
    while (end > cohortBegin_ && cohortBorn_[static_cast<std::size_t>(end - 1)] == frame) --end;
    for (int k = cohortBegin_; k < end; ++k) cohortAge_[static_cast<std::size_t>(k)] += dt;
    ExpireCohorts(end);
    if (!emitting_ || playFrame_ == frame) return;
    float run = dt;
    if (!looping) {
        run = std::fmin(dt, std::fmax(0.0f, duration - emitTime_));
        emitTime_ += dt;
        if (emitTime_ >= duration) emitting_ = false;
    } else if (duration > 0.0f) {
        emitTime_ = std::fmod(emitTime_ + dt, duration);
    }
    emitCarry_ += emissionRate * run;
    const int n = static_cast<int>(std::floor(emitCarry_ + kCarrySlack));
    if (n > 0) {
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::ExpireCohorts(int end) {
    // One lifetime for all (the usual case): the oldest go first, from the front.
    while (cohortBegin_ < end) {
        const auto c = static_cast<std::size_t>(cohortBegin_);
        if (cohortAge_[c] < cohortLifetime_[c]) break;
        head_ = (head_ + cohortSize_[c]) & kMask;
        count_ -= cohortSize_[c];
        ++cohortBegin_;
    }
    if (cohortBegin_ == cohortEnd_) {
        cohortBegin_ = cohortEnd_ = 0;
        mixedLifetimes_ = false;
        return;
    }
    if (!mixedLifetimes_) return;
    int firstDead = cohortBegin_;
    while (firstDead < end && cohortAge_[static_cast<std::size_t>(firstDead)] <
                                  cohortLifetime_[static_cast<std::size_t>(firstDead)])
        ++firstDead;
    if (firstDead == end) return;
    // Close the gaps, keeping the order.
    int readP = head_, writeP = head_, writeC = cohortBegin_;
    count_ = 0;
    for (int k = cohortBegin_; k < cohortEnd_; ++k) {
        const auto c = static_cast<std::size_t>(k);
        const int size = cohortSize_[c];
        if (k < end && cohortAge_[c] >= cohortLifetime_[c]) {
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
        }
        readP += size;
        writeP += size;
        count_ += size;
        const auto w = static_cast<std::size_t>(writeC++);
        cohortAge_[w] = cohortAge_[c];
        cohortLifetime_[w] = cohortLifetime_[c];
        cohortBorn_[w] = cohortBorn_[c];
        cohortSize_[w] = cohortSize_[c];
    }
    cohortEnd_ = writeC;
}

const std::array<ParticleSystem::Particle, ParticleSystem::kMaxParticles>&
ParticleSystem::particles() const {
    if (!view_) view_ = std::make_unique<std::array<Particle, kMaxParticles>>();
    std::size_t out = 0;
    int p = head_;
    for (int k = cohortBegin_; k < cohortEnd_; ++k) {
        const auto c = static_cast<std::size_t>(k);
        const float age = cohortAge_[c];
        for (int j = 0; j < cohortSize_[c]; ++j, ++p) {
            const auto i = static_cast<std::size_t>(p & kMask);
            const Vec3 velocity{velX_[i], velY_[i], velZ_[i]};
            (*view_)[out++] = Particle{Vec3{startX_[i], startY_[i], startZ_[i]} + velocity * age,
                                       velocity,
                                       colors_[i],
                                       age,
                                       cohortLifetime_[c],
                                       true,
                                       cohortBorn_[c]};
        }
    }
    for (; out < view_->size(); ++out) (*view_)[out] = Particle{};
    return *view_;
}

void ParticleSystem::OnDisable() {
    // Off screen the platform drops the effect; frozen particles would keep it "playing".
    emitting_ = false;
    count_ = 0;
    cohortBegin_ = cohortEnd_ = 0;
    mixedLifetimes_ = false;
}

}  // namespace platform
