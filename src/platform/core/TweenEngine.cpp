#include "platform/core/TweenEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "platform/core/Time.h"

namespace platform {

namespace {

std::uint32_t NextGeneration() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t g = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (g == 0) g = counter.fetch_add(1, std::memory_order_relaxed) + 1;  // 0 means "none"
    return g;
}

}  // namespace

TweenEngine::TweenEngine(std::size_t reserve) {
    slots_.reserve(reserve);
    order_.reserve(reserve);
    if (!current_) current_ = this;
}

TweenEngine::~TweenEngine() {
    // Cleared first so callbacks destroyed with the slots cannot reach a dying engine.
    if (current_ == this) current_ = nullptr;
}

TweenEngine* TweenEngine::Current() {
    return current_;
}

void TweenEngine::MakeCurrent() {
    current_ = this;
}

TweenHandle TweenEngine::To(float from, float to, float duration,
                            InplaceFunction<void(float)> onStep) {
    return Create(&from, &to, 1, duration, [f = std::move(onStep)](const float* v) { f(v[0]); });
}

TweenHandle TweenEngine::To(Color from, Color to, float duration,
                            InplaceFunction<void(Color)> onStep) {
    const float a[4] = {from.r, from.g, from.b, from.a};
    const float b[4] = {to.r, to.g, to.b, to.a};
    return Create(a, b, 4, duration, [f = std::move(onStep)](const float* v) {
        f(Color{v[0], v[1], v[2], v[3]});
    });
}

TweenHandle TweenEngine::To(Vec2 from, Vec2 to, float duration,
                            InplaceFunction<void(Vec2)> onStep) {
    const float a[2] = {from.x, from.y};
    const float b[2] = {to.x, to.y};
    return Create(a, b, 2, duration, [f = std::move(onStep)](const float* v) {
        f(Vec2{v[0], v[1]});
    });
}

TweenHandle TweenEngine::To(Vec3 from, Vec3 to, float duration,
                            InplaceFunction<void(Vec3)> onStep) {
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    return Create(a, b, 3, duration, [f = std::move(onStep)](const float* v) {
        f(Vec3{v[0], v[1], v[2]});
    });
}

TweenHandle TweenEngine::DelayedCall(float delay, InplaceFunction<void()> cb, bool realTime) {
    TweenHandle h = Create(nullptr, nullptr, 0, 0.0f, [f = std::move(cb)](const float*) {
        if (f) f();
    });
    Slot& s = slots_[h.slot_];
    s.isCall = true;
    s.realTime = realTime;
    s.delay = s.delayTotal = std::max(0.0, static_cast<double>(delay));
    return h;
}

TweenHandle TweenEngine::Create(const float* from, const float* to, int components, float duration,
                                StepFn step) {
    std::uint32_t index = freeHead_;
    if (index != kNoSlot) {
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s = Slot{};
    s.step = std::move(step);
    std::copy_n(from ? from : s.from, components, s.from);
    std::copy_n(to ? to : s.to, components, s.to);
    s.duration = std::max(0.0, static_cast<double>(duration));
    s.gen = NextGeneration();

    // Outside Update nothing else prunes the order list, so keep it from creeping.
    if (!updating_ && order_.size() == order_.capacity()) Compact();
    order_.push_back({index, s.gen, frame_});
    ++active_;
    return TweenHandle(index, s.gen);
}

TweenEngine::Slot* TweenEngine::Find(std::uint32_t slot, std::uint32_t gen) {
    if (gen == 0 || slot >= slots_.size() || slots_[slot].gen != gen) return nullptr;
    return &slots_[slot];
}

const TweenEngine::Slot* TweenEngine::Find(std::uint32_t slot, std::uint32_t gen) const {
    if (gen == 0 || slot >= slots_.size() || slots_[slot].gen != gen) return nullptr;
    return &slots_[slot];
}

void TweenEngine::Update(float gameDt, float realDt) {
    if (updating_) return;
    updating_ = true;
    gameDt = std::max(0.0f, gameDt);
    realDt = std::max(0.0f, realDt);
    // Tweens created by callbacks land past `count` and wait for the next Update.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = order_[i];
        if (framed_ && e.frame == frame_) continue;
        const Slot* s = Find(e.slot, e.gen);
        if (s) Advance(e, s->realTime ? realDt : gameDt);
    }
    updating_ = false;
    Compact();
}

void TweenEngine::Advance(Entry e, double dt) {
    Slot* s = &slots_[e.slot];
    // Never more than half a frame early, however short the frames.
    if (s->delay > 0.0) {
        s->delay -= dt;
        if (s->delay > std::min(EndTolerance(s->delayTotal), dt * 0.5)) return;
        dt = std::max(0.0, -s->delay);
        s->delay = 0.0;
    }
    s->elapsed += dt;
    const bool atEnd = s->elapsed + std::min(EndTolerance(s->duration), dt * 0.5) >= s->duration;
    const bool last = atEnd && s->loopsLeft == 0;
    Step(e, atEnd ? 1.0f : static_cast<float>(s->elapsed / s->duration), atEnd);

    s = Find(e.slot, e.gen);
    if (!s) return;
    if (s->completeRequested) {
        if (last)
            Finish(e.slot);
        else
            CompleteNow(e);
        return;
    }
    if (!atEnd) return;
    if (s->loopsLeft == 0) {
        Finish(e.slot);
        return;
    }
    if (s->loopsLeft > 0) --s->loopsLeft;
    // Carry the overshoot into the next play, but never more than one play per frame.
    s->elapsed = s->duration > 0.0 ? std::fmod(s->elapsed - s->duration, s->duration) : 0.0;
    if (s->yoyo) std::swap(s->from, s->to);
}

void TweenEngine::Step(Entry e, float progress, bool atEnd) {
    Slot& s = slots_[e.slot];
    if (s.isCall && !atEnd) return;
    float value[4];
    if (atEnd) {
        // Lerp at 1 can miss `to` by a rounding step; the last value must be exact.
        std::copy_n(s.to, 4, value);
    } else {
        const float t = Evaluate(s.ease, progress);
        for (int i = 0; i < 4; ++i) value[i] = Lerp(s.from[i], s.to[i], t);
    }
    // Run from a local: the callback may grow the pool (moving the slot) or kill itself.
    StepFn fn = std::move(s.step);
    s.inStep = true;
    if (fn) fn(value);
    if (Slot* again = Find(e.slot, e.gen)) {
        again->step = std::move(fn);
        again->inStep = false;
    }
}

void TweenEngine::CompleteNow(Entry e) {
    Slot& s = slots_[e.slot];
    // An odd number of yoyo plays still to go ends back where this play started.
    if (s.yoyo && s.loopsLeft > 0 && s.loopsLeft % 2 == 1) std::swap(s.from, s.to);
    s.loopsLeft = 0;
    s.delay = 0.0;
    s.elapsed = s.duration;
    s.completeRequested = false;
    Step(e, 1.0f, true);
    if (Find(e.slot, e.gen)) Finish(e.slot);
}

void TweenEngine::Finish(std::uint32_t slot) {
    InplaceFunction<void()> cb = std::move(slots_[slot].onComplete);
    Retire(slot);
    if (cb) cb();
}

void TweenEngine::Retire(std::uint32_t slot) {
    Slot& s = slots_[slot];
    // Captures are destroyed only after the slot is consistent, in case their destructors
    // call back in.
    StepFn step = std::move(s.step);
    InplaceFunction<void()> onComplete = std::move(s.onComplete);
    s.gen = 0;
    s.target = nullptr;
    s.inStep = false;
    s.completeRequested = false;
    s.nextFree = freeHead_;
    freeHead_ = slot;
    --active_;
}

void TweenEngine::Compact() {
    std::erase_if(order_, [this](Entry e) { return Find(e.slot, e.gen) == nullptr; });
}

int TweenEngine::KillTarget(const void* target) {
    if (!target) return 0;
    int killed = 0;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].gen != 0 && slots_[i].target == target) {
            Retire(i);
            ++killed;
        }
    }
    return killed;
}

int TweenEngine::KillFamily(TweenFamily family) {
    int killed = 0;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].gen != 0 && slots_[i].family == family) {
            Retire(i);
            ++killed;
        }
    }
    return killed;
}

void TweenEngine::KillAll() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].gen != 0) Retire(i);
    }
    if (!updating_) order_.clear();
}

}  // namespace platform
