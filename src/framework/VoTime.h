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
        // What the frame pass reads for every timer, kept apart in a dense array so that the
        // walk streams 16 bytes per timer rather than the whole pair.
        struct Hot {
            float currentGapInSeconds = 0.0f;
            float maxGapInSeconds = 1.0f;
            std::uint32_t index = 0;  // the pair's place in its chunked storage
            // 0 while inactive; else the space's number + 1, plus kEveryFrame when the gap is
            // exactly 0. One byte tells the pass whether and how to step the timer.
            std::uint8_t lane = 0;
        };
        static constexpr std::uint8_t kEveryFrame = 8;
        static constexpr std::uint8_t kMixedLane = 0xFF;

        TimeSpace* timeSpace = nullptr;
        int maxRepeatCount = 0;
        int currentRepeatCount = 0;
        VoidDelegate timeDelegate;
        platform::Ref<platform::GameObject> originObject;

        bool IsActive() const { return hot_->lane != 0; }
        bool IsFrameUpdate() const { return (hot_->lane & kEveryFrame) != 0; }
        float CurrentGapInSeconds() const { return hot_->currentGapInSeconds; }
        float MaxGapInSeconds() const { return hot_->maxGapInSeconds; }

        void Initialize(TimeSpace& space, VoidDelegate d, platform::GameObject* origin, float gap,
                        int repeatCount);
        // The per-frame step (the frame pass runs the same through the hot record).
        void Update();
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
            // Timers: the lane every record of the run had at the rebuild, or kMixedLane.
            std::uint8_t lane = TimerPair::kMixedLane;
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
    void StepTimer(TimerPair::Hot* h);

    Book<TimerPair, TimerPair::Hot> timers_;
    Book<FlashPair, FlashPair> flashes_;
    bool mustCalibrate = false;
    // Registered timers moved to another lane so far, and as of the last rebuild: while they
    // differ, the runs' lanes are stale.
    std::uint32_t laneChanges_ = 0;
    std::uint32_t laneChangesAtRebuild_ = 0;
    int hookToken_ = 0;

    static inline platform::Ref<VoTime> _Singleton;
    static inline platform::Ref<platform::GameObject> parentObject;
};

}  // namespace Vo
