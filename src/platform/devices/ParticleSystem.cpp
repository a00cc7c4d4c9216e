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
    return emitting_ || live_ != 0;
}

float ParticleSystem::NextRandom() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    const Vec3 d = Normalized(direction, {0, 1, 0});
    const Vec3 side =
        Normalized(Cross(std::fabs(d.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, d), {1, 0, 0});
    const Vec3 up = Cross(d, side);
    const int frame = Time::frameCount();
    constexpr std::uint64_t kAll =
        kMaxParticles == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kMaxParticles) - 1;
    for (; count > 0 && live_ != kAll; --count) {
        // The lowest free slot first, as a walk over the pool would find it.
        const int i = std::countr_one(live_);
        Particle& p = particles_[static_cast<std::size_t>(i)];
        const float theta = spread * NextRandom();
        const float phi = 6.2831853f * NextRandom();
        const Vec3 dir =
            d * std::cos(theta) + (side * std::cos(phi) + up * std::sin(phi)) * std::sin(theta);
        const float pick = NextRandom();
        p = Particle{{},   dir * startSpeed, startColor.Sample(pick, NextRandom()),
                     0.0f, startLifetime,    true,
                     frame};
        if (shapeBox.x != 0.0f || shapeBox.y != 0.0f || shapeBox.z != 0.0f) {
            const float bx = NextRandom(), by = NextRandom(), bz = NextRandom();
            p.position = {shapeBox.x * (bx - 0.5f), shapeBox.y * (by - 0.5f),
                          shapeBox.z * (bz - 0.5f)};
        }
        live_ |= std::uint64_t{1} << i;
    }
}

void ParticleSystem::Update() {
    if (live_ == 0 && !emitting_) {
        SetWantsUpdate(false);  // until the next Play
        return;
    }
    const float dt = Time::deltaTime();
    const int frame = Time::frameCount();
    for (std::uint64_t rest = live_; rest != 0; rest &= rest - 1) {
        const int i = std::countr_zero(rest);
        Particle& p = particles_[static_cast<std::size_t>(i)];
        if (p.bornFrame == frame) continue;
        p.age += dt;
        p.position = p.position + p.velocity * dt;
        if (p.age >= p.lifetime) {
            p.alive = false;
            live_ &= ~(std::uint64_t{1} << i);
        }
    }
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

void ParticleSystem::OnDisable() {
    // Off screen the platform drops the effect; frozen particles would keep it "playing".
    emitting_ = false;
    for (std::uint64_t rest = live_; rest != 0; rest &= rest - 1)
        particles_[static_cast<std::size_t>(std::countr_zero(rest))].alive = false;
    live_ = 0;
}

}  // namespace platform
