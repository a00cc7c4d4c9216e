/*
 * Keeps a fixed pool of camera shakes and turns them into one displacement. Shake fills a slot and
 * asks for updates; each Update ages the active slots, starts or ends their fades and records one
 * noise term per survivor. offset() sums those terms only when read and caches the result until
 * the next Update. A separate list of enabled shakers decides which one Instance returns.
 */
#include "platform/devices/CameraShaker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

std::vector<CameraShaker*>& Enabled() {
    static std::vector<CameraShaker*> list = [] {
        std::vector<CameraShaker*> v;
        v.reserve(8);
        return v;
    }();
    return list;
}

// Smooth noise in -1..1: a few sines at unrelated frequencies, so the sum never repeats
// visibly and the same age always gives the same offset.
float Noise(float x, float phase) {
    // The three amplitudes add up to 1 + 0.5 + 0.25 = 1.75, so dividing by that keeps the result
    // within range.
    return (std::sin(x + phase) + 0.5f * std::sin(2.31f * x + 1.7f * phase) +
            0.25f * std::sin(4.77f * x + 2.9f * phase)) /
           1.75f;
}

float FadeIn(const CameraShakePreset& p, float age) {
    return p.fadeInTime > 0.0f ? std::min(1.0f, age / p.fadeInTime) : 1.0f;
}

}  // namespace

CameraShaker* CameraShaker::Instance() {
    const auto& list = Enabled();
    return list.empty() ? nullptr : list.back();
}

void CameraShaker::OnEnable() {
    auto& list = Enabled();
    // Removing first keeps a shaker in the list once at most and moves it to the back, where
    // Instance looks.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void CameraShaker::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // With no terms and a cleared cache, offset() reads zero while disabled.
    termCount_ = 0;
    offset_ = {};
    offsetStale_ = false;
}

void CameraShaker::Shake(const CameraShakePreset& preset) {
    Instance_* slot = nullptr;
    for (Instance_& s : shakes_)
        if (!s.active) {
            slot = &s;
            break;
        }
    // With all slots busy, the shake with the greatest age is overwritten.
    if (!slot)
        slot = &*std::max_element(
            shakes_.begin(), shakes_.end(),
            [](const Instance_& a, const Instance_& b) { return a.age < b.age; });
    // The golden-ratio step keeps overlapping shakes out of phase with each other.
    nextSeed_ = std::fmod(nextSeed_ + 0.6180340f * 6.2831853f, 6.2831853f);
    *slot = Instance_{preset, 0.0f, -1.0f, preset.fadeOutTime, 1.0f, nextSeed_, true};
    SetWantsUpdate(true);
    TraceEvent("shake").Str("preset", preset.name);
}

void CameraShaker::FadeOutAll(float fadeOutTime) {
    for (Instance_& s : shakes_) {
        if (!s.active) continue;
        // Strength picks its formula by fadeOutStart, so it must be read before that is set; a
        // shake caught halfway through its fade-in then fades from 0.5 without a jump.
        s.fadeFrom = Strength(s);
        s.fadeOutStart = s.age;
        s.fadeOutTime = fadeOutTime;
        if (fadeOutTime <= 0.0f) s.active = false;
    }
    TraceEvent("shake_fade").Num("seconds", fadeOutTime);
}

int CameraShaker::activeShakes() const {
    return static_cast<int>(
        std::count_if(shakes_.begin(), shakes_.end(), [](const Instance_& s) { return s.active; }));
}

float CameraShaker::Strength(const Instance_& s) {
    if (s.fadeOutStart < 0.0f) return FadeIn(s.preset, s.age);
    if (s.fadeOutTime <= 0.0f) return 0.0f;
    return s.fadeFrom * std::max(0.0f, 1.0f - (s.age - s.fadeOutStart) / s.fadeOutTime);
}

Vec3 CameraShaker::offset() const {
    if (offsetStale_) {
        Vec3 sum;
        for (int i = 0; i < termCount_; ++i) {
            const Term& t = terms_[static_cast<std::size_t>(i)];
            sum = sum +
                  Vec3{Noise(t.x, t.seed), Noise(t.x, t.seed + 2.1f), Noise(t.x, t.seed + 4.2f)} *
                      t.amount;
        }
        offset_ = sum;
        offsetStale_ = false;
    }
    return offset_;
}

void CameraShaker::Update() {
    const float dt = Time::unscaledDeltaTime();
    int terms = 0;
    for (Instance_& s : shakes_) {
        if (!s.active) continue;
        s.age += dt;
        const CameraShakePreset& p = s.preset;
        // With the preset defaults, the fade starts at age 0.05 and ends at 0.35; at age 0.2 the
        // strength is 1 - 0.15 / 0.3 = 0.5.
        const float holdEnd = std::max(0.0f, p.fadeInTime) + p.duration;
        if (s.fadeOutStart < 0.0f && p.duration >= 0.0f && s.age >= holdEnd) {
            s.fadeFrom = 1.0f;
            // Dated back to the planned moment, not the current age, so a long frame does not
            // stretch the shake.
            s.fadeOutStart = holdEnd;
            s.fadeOutTime = p.fadeOutTime;
        }
        // Also ends a shake whose fade-out time is zero in the frame its fade starts.
        if (s.fadeOutStart >= 0.0f && s.age - s.fadeOutStart >= s.fadeOutTime) {
            s.active = false;
            continue;
        }
        terms_[static_cast<std::size_t>(terms++)] = {p.roughness * s.age, s.seed,
                                                     p.magnitude * Strength(s)};
    }
    termCount_ = terms;
    offsetStale_ = true;
    // At rest (the offset is zero) until the next Shake.
    if (terms == 0) SetWantsUpdate(false);
}

}  // namespace platform
