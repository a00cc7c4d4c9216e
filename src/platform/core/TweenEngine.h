// Drives value tweens and delayed calls from the frame loop. Each Update advances, in creation
// order, every tween that existed when the Update began; callbacks may freely create, kill or
// complete tweens, and what they create first moves on the next Update.
//
// Slots live in fixed-size chunks recycled through a free list, so a steady state that makes
// and finishes tweens every frame stops allocating once warmed up, and a slot never moves:
// a step callback runs where it is stored, even when it makes the pool grow. A slot's hot part
// (times, values, loops, the step) is what the frame walk reads; what only creation, completion
// and the kills need (completion callback, target) sits in a parallel chunk. The tweens of one
// target, and those of the resettable family, are chained through their slots, so killing them
// costs what they are, not the whole pool.
//
// A tween that only sets a float (To with a float*) has no step callback: its times and values
// live in dense arrays, one per field, in creation order, so the walk streams through them. Its
// slot holds what handles and the kills need. A dead one stays in place until they are dropped
// in bulk, never swapped, so the order stays; the walk merges these tweens by generation with the
// others and the delayed calls, so a completion runs at its place in creation order.
//
// Delayed calls are not walked: each waits in a min-heap of its clock, keyed a little before
// the clock can reach its end, and is counted down only when it comes up. The count-down then
// replays the frame times since it was last looked at from a ring of recent ones, in the same
// order and precision as a per-frame count-down, so it ends in exactly the same frame; it runs
// at its place in creation order among the tweens walked that frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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
    // Writes the value to `*target` each step, as a step callback storing it would, at a
    // fraction of the cost. The float must outlive the tween: kill it (or its target) first.
    TweenHandle To(float* target, float from, float to, float duration);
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

    enum class Kind : std::uint8_t { Call, Float, Vec2, Vec3, Color, Field };
    // A delayed call is Pending until the first Update that counts its delay, then Heaped, or a
    // Candidate while the current Update is to count its frame at its place in the walk.
    enum class CallState : std::uint8_t { Pending, Heaped, Candidate };
    // Every typed step callback has the same size: the slot stores whichever its kind says.
    using CallFn = InplaceFunction<void()>;
    using FloatFn = InplaceFunction<void(float)>;
    using Vec2Fn = InplaceFunction<void(Vec2)>;
    using Vec3Fn = InplaceFunction<void(Vec3)>;
    using ColorFn = InplaceFunction<void(Color)>;
    static constexpr std::size_t kFnSize = sizeof(FloatFn);

    // What the frame walk reads: one cache line of times and flags, then the step's storage in
    // the next, which a field tween never touches. A float tween's values are here; the other
    // components of vector and colour tweens are in Cold. A field tween's slot keeps its gen,
    // delay, duration, clock and loops; its elapsed time, values and curve are in Fields.
    struct SlotHead {
        double elapsed = 0.0;  // double: summed in float, a 600 s tween ends 7 frames late
        double duration = 0.0;
        double delay = 0.0;  // what is left of it
        float from = 0.0f;
        float to = 0.0f;
        std::uint32_t gen = 0;  // 0 while free
        std::uint32_t nextFree = kNone;
        int loopsLeft = 0;         // plays after this one; negative = forever
        std::uint32_t folded = 0;  // a waiting call: the last Update whose frame time it counted
        std::uint32_t ticket = 0;  // its live heap entry
        Kind kind = Kind::Call;
        Ease ease = Ease::Default;
        TweenFamily family = TweenFamily::Main;
        CallState callState = CallState::Pending;
        bool hasStep = false;    // `step` holds a callback of `kind`
        bool hasTarget = false;  // Cold's target is set
        bool realTime = false;
        bool inStep = false;
        bool completeRequested = false;
        bool retiredInStep = false;  // killed by its own step: freed once the step returns
        bool yoyo = false;
    };
    static_assert(sizeof(SlotHead) <= 64, "a slot's times and flags share one cache line");
    struct alignas(64) Slot : SlotHead {
        alignas(64) unsigned char step[kFnSize];
    };
    // What only creation, completion and the kills need; a field tween reads the completion
    // callback's line, and the other only when its flags say it has a delay or a target.
    struct alignas(64) Cold {
        InplaceFunction<void()> onComplete;
        float from[3] = {};  // components 1..3 of vector and colour tweens
        float to[3] = {};
        double delayTotal = 0.0;  // as set
        const void* target = nullptr;
        std::uint32_t targetPrev = kNone, targetNext = kNone;
        std::uint32_t familyPrev = kNone, familyNext = kNone;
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

    // Field tweens, one array per field, in creation order.
    // A dead one (killed or ended) has no slot (kNone) until it is dropped.
    static constexpr std::uint8_t kDelayed = 1;  // its slot's delay is still counting down
    static constexpr std::uint8_t kReal = 2;     // real time
    static constexpr std::uint8_t kEased = 4;    // a curve other than the default
    struct Fields {
        std::vector<double> elapsed;
        std::vector<float> duration;
        std::vector<float> from;
        std::vector<float> to;
        std::vector<float*> target;
        std::vector<std::uint8_t> ease;
        std::vector<std::uint8_t> flags;
        std::vector<std::uint32_t> gen;
        std::vector<std::uint32_t> slot;
        std::size_t Size() const { return gen.size(); }
        void Reserve(std::size_t n);
        void Clear();
    };
    // The index of the live field tween `gen`; `hint`, then the last one, are tried first.
    std::size_t FieldIndex(std::uint32_t gen, std::size_t hint) const;
    std::size_t FieldIndex(std::uint32_t gen) const { return FieldIndex(gen, fieldNext_ - 1); }
    // Re-reads the slot's delay and clock into the field's flags.
    void SyncFieldFlags(std::uint32_t slot);
    void SetEaseOf(std::uint32_t slot, Ease ease);
    float ElapsedOf(std::uint32_t slot) const;
    // Advances the field tweens from fieldNext_ up to `end`; returns early after a completion,
    // whose callback may have moved the arrays and the bounds.
    void RunFields(std::size_t end);
    // The slow part of a field tween's frame: its delay, its end. Whether a callback ran.
    bool AdvanceField(std::size_t i, double dt);
    // Runs the field tweens and the due delayed calls made before `gen` (every one left when
    // `all`), in creation order.
    void RunBefore(std::uint32_t gen, bool all);
    std::size_t FieldRunEnd(std::size_t from, std::uint32_t bound) const;
    void CompactFields();

    // Generations rise with creation, so they order tweens; wrap-safe.
    static bool Before(std::uint32_t a, std::uint32_t b) {
        return static_cast<std::int32_t>(a - b) < 0;
    }
    // Delayed calls.
    void StartCallsOfUpdate(float gameDt, float realDt);
    void RunCandidatesBefore(std::uint32_t gen);
    void RunCandidate(Entry e);
    // Counts the frames after `s.folded` through Update `through`; each must leave it waiting.
    void Settle(Slot& s, std::uint32_t slot, std::uint32_t through);
    // The clock at which to look at a call that has counted its frames up to `clock`.
    double WakeKey(const Slot& s, std::uint32_t slot, double clock) const;
    void PushWake(Slot& s, std::uint32_t slot, double key);
    void AddCandidate(Entry e);
    void SweepWakes();
    template <typename F>
    void EditCall(std::uint32_t slot, F&& edit);
    void SetDelayOf(std::uint32_t slot, float seconds);
    void SetRealTimeOf(std::uint32_t slot, bool realTime);
    void ClearCalls();
    double Dt(std::uint32_t update, bool realTime) const {
        return frameDts_[update & (kRing - 1)][realTime ? 1 : 0];
    }

    struct Wake {
        double key;  // the clock at which it is looked at
        std::uint32_t slot;
        std::uint32_t ticket;  // stale unless the slot still holds it
    };
    struct WakeLater {
        bool operator()(const Wake& a, const Wake& b) const { return a.key > b.key; }
    };
    // Waiting calls by the clock at which to look at them: a ring of buckets a 32nd of a second
    // wide, each in the order its calls were put in, which is mostly creation order; what lies
    // beyond the ring waits in a heap.
    static constexpr double kBucketsPerSecond = 32.0;
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    static constexpr std::uint32_t kBuckets = 256;
    // Room a bucket has from the start: the clock's phase reaches a bucket for the first time
    // long after start-up, and its first call must not allocate in a steady frame.
    static constexpr std::size_t kBucketRoom = 4;
    struct Wheel {
        Wheel() {
            for (std::vector<Wake>& bucket : buckets) bucket.reserve(kBucketRoom);
        }
        std::vector<Wake> buckets[kBuckets];
        // Every bucket has room for this many: one that fills up doubles it for all of them,
        // as the clock reaches the others under the same load in later steady frames.
        std::size_t room = kBucketRoom;
        std::vector<Wake> far;
        std::int64_t next = 0;   // the first bucket not yet emptied
        std::size_t size = 0;    // entries, stale ones included
        double wakeAt = kNever;  // no key is below it
    };
    static std::int64_t BucketOf(double key);
    void Insert(Wheel& wheel, const Wake& w);
    // Moves the calls of `wheel` whose key the clock `clock` has reached to the candidates.
    void Drain(Wheel& wheel, double clock);
    // Makes a candidate of a call whose key `clock` has reached; whether it still waits.
    bool TakeIfDue(const Wake& w, double clock);
    // Frame times of recent Updates; a waiting call is never left behind by more than this.
    static constexpr std::uint32_t kRing = 1024;
    static constexpr std::uint32_t kSweepEvery = 256;
    static constexpr std::uint32_t kSweepAge = 512;
    float frameDts_[kRing][2] = {};  // game, real
    double clock_[2] = {0.0, 0.0};   // the frame times summed since the engine was made
    std::uint32_t update_ = 0;       // Updates begun
    std::uint32_t ticketCounter_ = 0;
    std::uint32_t cursor_ = 0;  // generation of the tween the walk is at
    std::unique_ptr<Wheel> wheels_[2] = {std::make_unique<Wheel>(), std::make_unique<Wheel>()};
    std::vector<Wake> scratch_;
    std::vector<Entry> pendingCalls_;  // made since the last Update began, creation order
    std::vector<Entry> candidates_;    // this Update's, creation order
    std::size_t nextCandidate_ = 0;

    std::vector<std::unique_ptr<Slot[]>> hot_;
    std::vector<std::unique_ptr<Cold[]>> cold_;
    std::uint32_t slotCount_ = 0;  // slots handed out so far
    std::uint32_t frame_ = 0;
    bool framed_ = false;
    std::vector<Entry> order_;  // creation order; stale entries are dropped as the walk goes
    std::uint32_t freeHead_ = kNone;
    int active_ = 0;
    bool updating_ = false;
    Fields fields_;
    std::size_t fieldsDead_ = 0;
    float deadSink_ = 0.0f;      // what the dead write to
    std::size_t fieldNext_ = 0;  // the walk's place among them
    std::size_t fieldStop_ = 0;  // this Update walks those before it
    bool merging_ = false;       // field tweens or due calls are left to merge into the walk
    // Where the field tweens made in frame fieldFrame_ begin.
    std::uint32_t fieldFrame_ = kNone;
    std::size_t fieldFrameStart_ = 0;
    double walkDt_[2] = {0.0, 0.0};  // this Update's game and real frame time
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
