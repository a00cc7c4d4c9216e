#include "app/scenes/ShotLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace app {

float ShotLook::KickAt(float t, float seconds) {
    if (t < 0.0f || seconds <= 0.0f || t >= seconds) return 0.0f;
    // Back in a frame or two, then home along an eased curve.
    const float attack = std::min(0.03f, seconds * 0.2f);
    if (t < attack) return t / attack;
    const float u = (t - attack) / (seconds - attack);
    return 1.0f - u * u * (3.0f - 2.0f * u);
}

void ShotLook::Start() {
    if (platform::GameObject* p = pivot.Get()) rest_ = p->transform().localPosition;
    if (const WeaponController* g = gun.Get()) lastCount_ = g->bulletsRemaining();
    markAge_.assign(marks.size(), 1e9f);
    for (auto& m : marks)
        if (platform::Image* img = m.Get()) img->color.a = 0.0f;
}

void ShotLook::Shot() {
    sinceShot_ = 0.0f;
    if (marks.empty()) return;
    // A few holes about the same spot, in a fixed order: a burst groups, as rounds do.
    static constexpr float kSpread[][2] = {{0, 0},       {1.2f, -0.8f},  {-0.9f, 1.0f},
                                           {0.6f, 1.4f}, {-1.3f, -0.5f}, {0.2f, -1.5f}};
    const int i = nextMark_ % static_cast<int>(marks.size());
    const auto& d = kSpread[nextMark_ % 6];
    nextMark_ = (nextMark_ + 1) % 60;
    if (platform::Image* img = marks[static_cast<std::size_t>(i)].Get()) {
        img->gameObject().transform().localPosition = markAt + platform::Vec3{d[0], d[1], 0};
        img->color.a = 1.0f;
        markAge_[static_cast<std::size_t>(i)] = 0.0f;
    }
}

void ShotLook::Update() {
    const float dt = engine().time().deltaTime;
    if (const WeaponController* g = gun.Get()) {
        const int count = g->bulletsRemaining();
        if (count < lastCount_) Shot();
        lastCount_ = count;
    }
    sinceShot_ += dt;
    if (platform::GameObject* p = pivot.Get()) {
        const float k = KickAt(sinceShot_, kickSeconds) * kick;
        // Straight back along the barrel, the muzzle rising a little.
        p->transform().localPosition = rest_ + platform::Vec3{-k, k * 0.3f, 0};
    }
    // Fresh for a moment, then fading out. Read once: the stores below could be to anything.
    const float hold = markSeconds * 0.3f;
    const float fade = markSeconds - hold;
    float* age = markAge_.data();
    for (std::size_t i = 0, n = marks.size(); i < n; ++i) {
        platform::Image* img = marks[i].Get();
        if (!img) continue;
        const float t = age[i] + dt;
        age[i] = t;
        img->color.a = t < hold ? 1.0f : std::max(0.0f, 1.0f - (t - hold) / fade);
    }
}

}  // namespace app
