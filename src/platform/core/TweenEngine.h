// Drives value tweens and delayed calls from the frame loop. Each Update advances, in creation
// order, every tween that existed when the Update began; callbacks may freely create, kill or
// complete tweens, and what they create first moves on the next Update.
//
// Slots live in fixed-size chunks recycled through a free list, so a steady state that makes
// and finishes tweens every frame stops allocating once warmed up, and a slot never moves:
// a step callback runs where it is stored, even when it makes the pool grow. A slot's hot part
// (times, values, the step) is what the frame walk reads; what only creation, completion and
// the kills need (completion callback, target, family, loops) sits in a parallel chunk. The
// tweens of one target and of one family are chained through their slots, so killing them
// costs what they are, not the whole pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    std::size_t PoolSize() const { return slotCount_; }

  private:
    friend class TweenHandle;

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kChunkBits = 8;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    enum class Kind : std::uint8_t { Call, Float, Vec2, Vec3, Color };
    // Every typed step callback has the same size: the slot stores whichever its kind says.
    using CallFn = InplaceFunction<void()>;
    using FloatFn = InplaceFunction<void(float)>;
    using Vec2Fn = InplaceFunction<void(Vec2)>;
    using Vec3Fn = InplaceFunction<void(Vec3)>;
    using ColorFn = InplaceFunction<void(Color)>;
    static constexpr std::size_t kFnSize = sizeof(FloatFn);

    // What the frame walk reads: two cache lines, the step's first. A float tween's values are
    // here; the other components of vector and colour tweens are in Cold.
    struct alignas(64) Slot {
        alignas(std::max_align_t) unsigned char step[kFnSize];
        double elapsed = 0.0;  // double: summed in float, a 600 s tween ends 7 frames late
        double duration = 0.0;
        double delay = 0.0;  // what is left of it
        float from = 0.0f;
        float to = 0.0f;
        std::uint32_t gen = 0;  // 0 while free
        Kind kind = Kind::Call;
        Ease ease = Ease::Default;
        bool hasStep = false;  // `step` holds a callback of `kind`
        bool realTime = false;
        bool inStep = false;
        bool completeRequested = false;
        bool retiredInStep = false;  // killed by its own step: freed once the step returns
        bool yoyo = false;
    };
    static_assert(sizeof(Slot) <= 128, "a slot's hot part stays within two cache lines");
    // What only creation, completion and the kills need.
    struct Cold {
        InplaceFunction<void()> onComplete;
        float from[3] = {};  // components 1..3 of vector and colour tweens
        float to[3] = {};
        double delayTotal = 0.0;  // as set
        const void* target = nullptr;
        std::uint32_t nextFree = kNone;
        std::uint32_t targetPrev = kNone, targetNext = kNone;
        std::uint32_t familyPrev = kNone, familyNext = kNone;
        int loopsLeft = 0;  // plays after this one; negative = forever
        TweenFamily family = TweenFamily::Main;
    };

    struct Entry {
        std::uint32_t slot;
        std::uint32_t gen;
        std::uint32_t frame;  // the frame it was created in, when the engine counts frames
    };

    Slot& At(std::uint32_t i) { return hot_[i >> kChunkBits][i & (kChunkSize - 1)]; }
    const Slot& At(std::uint32_t i) const { return hot_[i >> kChunkBits][i & (kChunkSize - 1)]; }
    Cold& ColdAt(std::uint32_t i) { return cold_[i >> kChunkBits][i & (kChunkSize - 1)]; }
    const Cold& ColdAt(std::uint32_t i) const {
        return cold_[i >> kChunkBits][i & (kChunkSize - 1)];
    }

    template <typename Fn>
    TweenHandle Create(Kind kind, const float* from, const float* to, float duration, Fn&& step);
    std::uint32_t AllocateSlot();
    void Grow();
    Slot* Find(std::uint32_t slot, std::uint32_t gen);
    const Slot* Find(std::uint32_t slot, std::uint32_t gen) const;
    void Advance(Entry e, Slot& s, double dt);
    // A play ended, or a completion was asked for from inside the step; `last`: it was the
    // final play.
    void Ended(Entry e, Slot& s, bool last);
    void Step(Entry e, Slot& s, float progress, bool atEnd);
    void CompleteNow(Entry e);
    void SwapEnds(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Retire(std::uint32_t slot);
    static void DestroyStep(Slot& s);
    void Release(std::uint32_t slot);  // back on the free list
    void SetTarget(std::uint32_t slot, const void* target);
    void SetFamily(std::uint32_t slot, TweenFamily family);
    void LinkTarget(std::uint32_t slot);
    void UnlinkTarget(std::uint32_t slot);
    void LinkFamily(std::uint32_t slot);
    void UnlinkFamily(std::uint32_t slot);
    void Compact();

    std::vector<std::unique_ptr<Slot[]>> hot_;
    std::vector<std::unique_ptr<Cold[]>> cold_;
    std::uint32_t slotCount_ = 0;  // slots handed out so far
    std::uint32_t frame_ = 0;
    bool framed_ = false;
    std::vector<Entry> order_;  // creation order; stale entries are dropped as the walk goes
    std::uint32_t freeHead_ = kNone;
    int active_ = 0;
    bool updating_ = false;
    // First slot of each target's chain: open addressing over a flat array, so a target
    // tweening for the first time does not allocate unless the table has to grow.
    struct TargetEntry {
        const void* target = nullptr;  // null: never used; kGone: erased
        std::uint32_t head = kNone;
    };
    static inline const char kGoneMark = 0;
    static constexpr const void* kGone = &kGoneMark;
    TargetEntry* FindTarget(const void* target);
    TargetEntry& InsertTarget(const void* target);
    std::vector<TargetEntry> targets_ = std::vector<TargetEntry>(64);
    std::size_t targetsUsed_ = 0;  // entries not null, erased ones included
    // First slot of each family's chain.
    std::uint32_t familyHeads_[2] = {kNone, kNone};

    static inline TweenEngine* current_ = nullptr;
};

}  // namespace platform
