// Drives value tweens and delayed calls from the frame loop. Each Update advances, in creation
// order, every tween that existed when the Update began; callbacks may freely create, kill or
// complete tweens, and what they create first moves on the next Update.
//
// Slots live in one flat array recycled through a free list, so a steady state that makes and
// finishes tweens every frame stops allocating once warmed up. Hazard: a callback that creates a
// tween may grow that array and move every slot, so nothing may hold a Slot reference or
// pointer across a callback; the engine re-finds slots by index after each one, and moves the
// running callback out of its slot while it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Ease.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Math.h"
#include "platform/core/TweenHandle.h"

namespace platform {

class TweenEngine {
  public:
    // Becomes Current() if no engine is current yet. `reserve` pre-sizes the pool.
    explicit TweenEngine(std::size_t reserve = 64);
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // The engine TweenHandle methods act on; one at a time per process.
    static TweenEngine* Current();
    void MakeCurrent();

    TweenHandle To(float from, float to, float duration, InplaceFunction<void(float)> onStep);
    TweenHandle To(Color from, Color to, float duration, InplaceFunction<void(Color)> onStep);
    TweenHandle To(Vec2 from, Vec2 to, float duration, InplaceFunction<void(Vec2)> onStep);
    TweenHandle To(Vec3 from, Vec3 to, float duration, InplaceFunction<void(Vec3)> onStep);
    // Real time by default: timers for UI and menus should not freeze with the game.
    TweenHandle DelayedCall(float delay, InplaceFunction<void()> cb, bool realTime = true);

    // Once per frame. A nested call from inside a callback is ignored.
    void Update(float gameDt, float realDt);
    // Called by the engine at the start of a frame. From then on a tween made during a frame
    // first advances in the next one, so its delay and duration count from the frame that
    // made it. Without frames, a tween first advances in the Update after its creation.
    void BeginFrame() {
        framed_ = true;
        ++frame_;
    }

    // Each returns how many tweens it killed; a null target matches nothing.
    int KillTarget(const void* target);
    int KillFamily(TweenFamily family);
    void KillAll();

    int ActiveCount() const { return active_; }
    // Slots allocated so far, live or free; flat once the pool has warmed up.
    std::size_t PoolSize() const { return slots_.size(); }

  private:
    friend class TweenHandle;

    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    // Room for any typed step callback wrapped into the common signature.
    static constexpr std::size_t kStepCapacity = sizeof(InplaceFunction<void(Vec3)>);
    using StepFn = InplaceFunction<void(const float*), kStepCapacity>;

    struct Slot {
        StepFn step;
        InplaceFunction<void()> onComplete;
        float from[4] = {};
        float to[4] = {};
        // Double: summed in float, a 600 s tween at 1/60 s frames ends 7 frames late.
        double duration = 0.0;
        double elapsed = 0.0;
        double delay = 0.0;       // what is left of it
        double delayTotal = 0.0;  // as set
        const void* target = nullptr;
        std::uint32_t gen = 0;  // 0 while free
        std::uint32_t nextFree = kNoSlot;
        int loopsLeft = 0;  // plays after this one; negative = forever
        Ease ease = Ease::Default;
        TweenFamily family = TweenFamily::Main;
        bool isCall = false;
        bool realTime = false;
        bool yoyo = false;
        bool inStep = false;
        bool completeRequested = false;
    };

    struct Entry {
        std::uint32_t slot;
        std::uint32_t gen;
        std::uint32_t frame;  // the frame it was created in, when the engine counts frames
    };

    TweenHandle Create(const float* from, const float* to, int components, float duration,
                       StepFn step);
    Slot* Find(std::uint32_t slot, std::uint32_t gen);
    const Slot* Find(std::uint32_t slot, std::uint32_t gen) const;
    void Advance(Entry e, double dt);
    void Step(Entry e, float progress, bool atEnd);
    void CompleteNow(Entry e);
    void Finish(std::uint32_t slot);
    void Retire(std::uint32_t slot);
    void Compact();

    std::vector<Slot> slots_;
    std::uint32_t frame_ = 0;
    bool framed_ = false;
    std::vector<Entry> order_;  // creation order; stale entries are dropped after each Update
    std::uint32_t freeHead_ = kNoSlot;
    int active_ = 0;
    bool updating_ = false;

    static inline TweenEngine* current_ = nullptr;
};

}  // namespace platform
