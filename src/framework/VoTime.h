// The framework's clock: four time spaces (Game, UI, System, Net), each with a gliding scale
// and a pause switch, and the timers and flashes that run in them. Everything is keyed by
// callback (Delegate equality): callers keep no handle, they restart or cancel with an equal
// callback.
//
// Once per frame (the engine's frame hook) the pass steps every space, then fires due timers,
// then due flashes, each in map-slot order, walking snapshots of the maps. Callbacks may add,
// restart and remove anything, their own entry included: the maps change at once, the
// snapshots only at the rebuild that ends the pass, so a timer added during a pass is first
// walked in the next one and a removed one is skipped because it is inactive.
//
// A timer whose callback target has been destroyed is removed when it comes due, without a
// call; a flash likewise when its on callback's target is gone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Delegate.h"
#include "framework/SlotMap.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Vo {

class VoTime : public platform::Component {
  public:
    enum class TimeSpaceType { Game = 0, UI = 1, System = 2, Net = 3 };
    static constexpr int kTimeSpaceCount = 4;

    class TimeSpace {
      public:
        float currentScale = 1.0f;
        float targetScale = 1.0f;
        float scaleChangeFactor = 2.0f;

        bool IsPaused() const { return isPaused_; }
        float DeltaTime() const { return deltaTime_; }

        // One frame of `dt` seconds (engine frame time, already globally scaled).
        void Update(float dt);
        void SetTimeScaleTarget(float target, float changeFactor) {
            targetScale = target;
            scaleChangeFactor = changeFactor;
        }
        void Pause() { isPaused_ = true; }
        void Resume() { isPaused_ = false; }

      private:
        bool isPaused_ = false;
        float deltaTime_ = 0.0f;
    };

    struct TimeInfo {
        std::string baseObject;
        std::string methodName;
        float timeGap = 0.0f;
    };

    class TimerPair {
      public:
        // A timer's clock state, apart from the pair. The frame pass does not step every timer:
        // a waiting timer's accumulated time is as of pass `settled` and is brought up to date,
        // with the same float additions the per-frame step makes, when its space's clock
        // nears the time it is due, or when it is changed.
        struct Hot {
            float currentGapInSeconds = 0.0f;  // as of pass `settled`
            float maxGapInSeconds = 1.0f;
            std::uint32_t index = 0;  // the pair's place in its chunked storage
            // 0 while inactive; else the space's number + 1, plus kEveryFrame when the gap is
            // exactly 0.
            std::uint8_t lane = 0;
            bool everyFrameListed = false;
            std::uint32_t order = kNoOrder;  // place in the walked snapshot
            std::uint32_t stamp = 0;         // of its live entry in its space's wheel
            std::uint64_t settled = 0;
            // The pass after which the time was 0 with every step since from one run of equal
            // frame amounts, or kNever: the time is then read from the run's table of sums.
            std::uint64_t zeroAt = 0;
            double key = 0.0;  // the clock value it waits for in the wheel
        };
        static constexpr std::uint8_t kEveryFrame = 8;
        static constexpr std::uint32_t kNoOrder = 0xFFFFFFFFu;
        static constexpr std::uint64_t kNever = ~std::uint64_t{0};

        TimeSpace* timeSpace = nullptr;
        int maxRepeatCount = 0;
        int currentRepeatCount = 0;
        VoidDelegate timeDelegate;
        platform::Ref<platform::GameObject> originObject;

        bool IsActive() const { return hot_->lane != 0; }
        bool IsFrameUpdate() const { return (hot_->lane & kEveryFrame) != 0; }
        float MaxGapInSeconds() const { return hot_->maxGapInSeconds; }

        void Initialize(TimeSpace& space, VoidDelegate d, platform::GameObject* origin, float gap,
                        int repeatCount);
        void CheckAndRemove(const platform::GameObject* referenceObject);
        void CheckAndRemoveIfTimeSpace(const TimeSpace& space);
        TimeInfo GetTimeInfo() const;

      private:
        friend class VoTime;
        void FireEveryFrame();
        void Fire();
        Hot* hot_ = nullptr;
        VoTime* owner_ = nullptr;
    };

    class FlashPair {
      public:
        bool isActive = false;
        bool hasFlashedOn = false;
        TimeSpace* timeSpace = nullptr;
        float currentGapInSeconds = 0.0f;
        float maxGapInSeconds = 1.0f;
        int timesToFlash = 0;
        int timesFlashed = 0;
        VoidDelegate flashOn;
        VoidDelegate flashOff;
        VoidDelegate onComplete;
        platform::Ref<platform::GameObject> originObject;

        void Initialize(TimeSpace& space, VoidDelegate on, VoidDelegate off,
                        platform::GameObject* origin, float gap, int times, VoidDelegate complete);
        void Update();
        void FlashOff() { flashOff(); }
        void CheckAndRemove(const platform::GameObject* referenceObject);
        void CheckAndRemoveIfTimeSpace(const TimeSpace& space);

      private:
        friend class VoTime;
        void Flash();
        VoTime* owner_ = nullptr;
    };

    VoTime();
    ~VoTime() override;

    // The service on the persistent object "Vo Time" of the current engine, made on first use
    // (and made again if it was destroyed).
    static VoTime& Singleton();
    // The live service of the current engine, or null; never makes one.
    static VoTime* Existing();

    static TimeSpace& GetTimeSpaceOf(TimeSpaceType type);
    static float DeltaTime();  // of the Game space
    static void SetTimeScale(TimeSpaceType type, float targetScale, float scaleChangeFactor);
    static void Pause(TimeSpaceType type);
    static void Resume(TimeSpaceType type);
    static void PauseAll();
    static void ResumeAll();
    static bool IsPausedFor(TimeSpaceType type);

    // Registers, or restarts, the timer of `d`. Gap 0 fires every frame; repeatCount N > 0
    // fires N times, 0 or less until removed. The origin defaults to "Vo Time" itself.
    static void Add(TimeSpaceType type, VoidDelegate d, platform::GameObject* origin, float gap,
                    int repeatCount);
    static void Add(VoidDelegate d, float gap, int repeatCount);
    static void Add(TimeSpaceType type, VoidDelegate d, float gap, int repeatCount);

    // Registers, or restarts, the flash keyed by `flashOn`; flashOn is called at once.
    static void Flash(TimeSpaceType type, VoidDelegate flashOn, VoidDelegate flashOff,
                      platform::GameObject* origin, float gap, int timesToFlash,
                      VoidDelegate onComplete);
    static void Flash(VoidDelegate flashOn, VoidDelegate flashOff, float gap, int timesToFlash,
                      VoidDelegate onComplete);
    static void Flash(TimeSpaceType type, VoidDelegate flashOn, VoidDelegate flashOff, float gap,
                      int timesToFlash, VoidDelegate onComplete);

    // The timer of `d`, else the flash keyed by it (which gets its flashOff once).
    static void Remove(VoidDelegate d);
    // Timers and flashes whose origin is that object, among those walked by the current pass.
    static void RemoveFromObject(const platform::GameObject* referenceObject);
    // Everything, silently. Not from a timer or flash callback.
    static void RemoveAll();
    static void RemoveGameTimers();
    static void RemoveGameAndUITimers();

    std::vector<TimeInfo> TimeInfoList() const;

    // One frame pass; the engine's frame hook calls it, creation runs it once.
    void FramePass();

    // Diagnostics for tests and benchmarks.
    std::size_t TimerCount() const { return timers_.map.size(); }
    std::size_t FlashCount() const { return flashes_.map.size(); }

  protected:
    void OnDestroy() override;

  private:
    // A map, its snapshots and its pairs. Snapshots list Entry records (the pairs themselves,
    // or for timers their hot records) as runs of records adjacent in memory, so that a walk
    // over pairs registered one after another streams them without a pointer per record.
    template <typename Pair, typename Entry>
    struct Book {
        struct Run {
            Entry* first;
            std::size_t count;
        };
        using List = std::vector<Run>;
        SlotMap<VoidDelegate, Pair*> map;
        List* snapshot = nullptr;
        std::vector<const List*> walking;  // lists being walked, outermost first; null for a
                                           // toggle run by a registration
        std::vector<std::unique_ptr<List>> lists;  // every list object, owned
        std::vector<List*> spareLists;
        std::vector<List*> retired;  // replaced while being walked
        // Pairs come from chunks so that a frame pass walks memory in registration order.
        static constexpr std::size_t kChunk = 256;
        std::vector<std::unique_ptr<Pair[]>> chunks;
        std::vector<std::unique_ptr<Entry[]>> hotChunks;  // timers only, parallel to chunks
        std::size_t usedInChunk = kChunk;
        std::vector<Pair*> freePairs;  // in no map and no live snapshot
        std::vector<Pair*> removed;    // out of the map, maybe still in a snapshot

        Book();
        Pair* NewPair();
        static Entry* EntryOf(Pair* p);
        Pair* PairOf(Entry* e);
        Entry* EntryAt(std::uint32_t index) { return &hotChunks[index / kChunk][index % kChunk]; }
        void Rebuild();
        // Walks the current snapshot by index (RemoveAll may empty it in place); a rebuild
        // meanwhile leaves the walked list alive until the walk ends.
        template <typename F>
        void Walk(F&& f);
        void EndWalk();  // after a walk begun by pushing onto `walking`
    };

    void Initialize();
    void CalibrateList();
    void RemoveTimerDirect(const VoidDelegate& d);
    void RemoveFlashDirect(const VoidDelegate& d);
    TimeSpace* Space(TimeSpaceType type);
    void AddTimer(TimeSpaceType type, const VoidDelegate& d, platform::GameObject* origin,
                  float gap, int repeatCount);
    void AddFlash(TimeSpaceType type, const VoidDelegate& on, const VoidDelegate& off,
                  platform::GameObject* origin, float gap, int times, const VoidDelegate& complete);
    void RemoveByDelegate(const VoidDelegate& d);
    void RemoveInSpace(const TimeSpace& space);

    std::array<TimeSpace, kTimeSpaceCount> timeSpaces{};
    TimeSpace* gameTimeSpace = &timeSpaces[0];

    struct WheelEntry {
        double key;
        std::uint32_t index;
        std::uint32_t stamp;  // the entry stands while it is the timer's stamp
    };
    // Entries of a wheel's bucket, in blocks from a pool shared by the wheels.
    struct Block {
        static constexpr std::uint32_t kSize = 15;
        std::array<WheelEntry, kSize> entries;
        std::uint32_t count = 0;
        std::uint32_t next = 0;
    };
    // Per space: what a timer walked in each of the last passes added (0 while paused), the
    // sum of those amounts in double (the space's clock), the current run of equal amounts
    // with its table of float sums from 0, and a wheel of waiting timers keyed by the clock
    // value at which each could first be due.
    struct Lane {
        static constexpr std::size_t kRing = 1024;
        static constexpr std::int64_t kBuckets = 512;
        static constexpr double kPerSecond = 64.0;  // buckets a second of the clock
        std::array<float, kRing> ring{};
        double clock = 0.0;
        std::uint64_t runStart = 0;
        std::uint32_t runBits = 0;
        std::vector<float> sums;                    // sums[n]: n additions of the run's amount to 0
        std::array<std::uint32_t, kBuckets> heads;  // newest block of each bucket
        std::vector<WheelEntry> far;                // min-heap of keys past the buckets' window
        std::int64_t next = 0;                      // the first bucket not yet drained
        double wakeAt;                              // no entry has a smaller key
        std::size_t entries = 0;                    // in the buckets
        Lane();
    };
    std::array<Lane, kTimeSpaceCount> lanes_;
    std::uint64_t pass_ = 0;
    // The walked snapshot by place, and one bit per place for the timers to look at this pass.
    std::vector<TimerPair::Hot*> byOrder_;
    std::vector<std::uint64_t> due_;
    std::vector<TimerPair::Hot*> everyFrame_;
    bool walking_ = false;   // the timer part of a pass is running
    bool stepAll_ = false;   // ... stepping every timer, as after a pause changed in it
    std::int64_t cur_ = -1;  // the place whose callback is running
    const Book<TimerPair, TimerPair::Hot>::List* walkedList_ = nullptr;

    void StepAllFrom(std::int64_t from);
    void BeginStepAll();
    void EndStepAll();
    void Look(TimerPair::Hot* h);
    void Settle(TimerPair::Hot* h, std::uint64_t through);
    float SumFromZero(Lane& lane, std::uint64_t n);
    double KeyOf(const TimerPair::Hot* h) const;
    void Key(TimerPair::Hot* h);
    void Link(Lane& lane, TimerPair::Hot* h);
    void Unkey(TimerPair::Hot* h) { ++h->stamp; }  // its wheel entry no longer stands
    void ClearWheel(Lane& lane);
    void PushEntry(Lane& lane, const WheelEntry& e);
    std::uint32_t NewBlock();
    std::vector<Block> blocks_;
    std::uint32_t freeBlocks_ = TimerPair::kNoOrder;
    std::vector<WheelEntry> kept_;
    template <typename F>
    void Drain(Lane& lane, double upTo, F&& take);
    void KeyOrList(TimerPair::Hot* h);
    void Restarted(TimerPair::Hot* h);
    void Reordered();
    void Sweep();
    Lane& LaneOf(const TimerPair::Hot* h) { return lanes_[(h->lane & 7u) - 1u]; }

    Book<TimerPair, TimerPair::Hot> timers_;
    Book<FlashPair, FlashPair> flashes_;
    bool mustCalibrate = false;
    int hookToken_ = 0;

    static inline platform::Ref<VoTime> _Singleton;
    static inline platform::Ref<platform::GameObject> parentObject;
};

}  // namespace Vo
