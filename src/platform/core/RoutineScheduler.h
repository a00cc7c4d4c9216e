// Runs the deferred routines of one engine: starts them, resumes them in the routine pass of
// the frame order, and stops them with their owner. Slots are pooled and the active list is a
// flat array of slot indices, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Component;
class GameObject;

class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    // Runs the body up to its first suspension, then keeps it until it ends or is stopped.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    void StopOnObject(const GameObject* object);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    // The clock the waits are measured against; the engine sets it at the start of a frame.
    void SetNow(int frame, double gameTime, double realTime) {
        frame_ = frame;
        gameTime_ = gameTime;
        realTime_ = realTime;
    }

    // The routine pass. Outside a pass nothing waits in ready_: with no routine there is
    // nothing to look at, and the check stays inline.
    void Run() {
        if (!active_.empty()) RunPass();
    }
    // Right after the tween pass: routines waiting on a tween that has just ended resume in
    // the same frame, so a chain of tweens has no idle frame between its links. While none
    // waits on a tween, the pass would only compact.
    void ResumeTweenWaiters() {
        if (tweenWaits_ > 0)
            TweenPass();
        else if (finished_ > 0)
            Compact();
    }

    // Called by the awaitables of Routine.h.
    void WaitFrame(std::uint32_t slot);
    void WaitGame(std::uint32_t slot, float seconds);
    void WaitReal(std::uint32_t slot, float seconds);
    void WaitTween(std::uint32_t slot, TweenHandle tween);
    void WaitRoutine(std::uint32_t slot, RoutineHandle other);
    void MarkDone(std::uint32_t slot);

  private:
    // Woken: the awaited routine ended; resumes in the next routine pass (at once when it
    // ended inside a pass).
    enum class Wait : std::uint8_t { None, Frame, GameTime, RealTime, Tween, Routine, Woken };

    struct Slot {
        Routine::Handle handle;
        ObjectId owner;  // the component that started it
        std::uint32_t generation = 1;
        Wait wait = Wait::None;
        int startFrame = 0;
        double until = 0.0;
        double slack = 0.0;  // how early `until` may be taken as reached
        TweenHandle tween;
        std::uint32_t waitee = 0;
        std::uint32_t waiteeGeneration = 0;
        std::uint32_t waiters = 0;  // routines that awaited this one; 0 spares the scan at its end
        // The routines of one owner form a chain through their slots (per slot of the owner's
        // id; entries of an earlier owner of that id are skipped), so stopping a component's
        // routines costs what it has, not what the whole scheduler runs.
        std::uint32_t ownerPrev = 0;
        std::uint32_t ownerNext = 0;
        std::uint64_t serial = 0;  // start order: the order of active_
        bool live = false;
        bool running = false;
        bool done = false;
        bool cancelled = false;
    };
    struct Match {
        std::uint64_t serial;
        RoutineHandle handle;
    };

    std::uint32_t Allocate();
    // Marks the slot as waiting from this frame on; the caller adds what it waits for.
    Slot& BeginWait(std::uint32_t slot, Wait wait);
    bool IsReady(const Slot& s) const;
    void Resume(std::uint32_t index);
    void Finish(std::uint32_t index);
    void DrainReady();
    void Compact();
    void RunPass();
    void TweenPass();
    template <typename Ready>
    void Pass(Ready&& ready);
    template <typename Predicate>
    void StopWhere(Predicate&& match);
    void Link(std::uint32_t index);
    void Unlink(std::uint32_t index);
    // Running routines of `owner` onto matches_.
    void CollectOwnedBy(ObjectId owner);
    // Stops what was collected from `base` on, in start order, and then whatever those stops
    // started for the same owners; `collect` refills the list.
    template <typename Collect>
    void StopCollected(Collect&& collect);

    static inline RoutineScheduler* current_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> active_;
    std::vector<std::uint32_t> ready_;       // waiters whose awaited routine ended: resume now
    std::vector<std::uint32_t> keep_;        // scratch for compaction
    std::size_t finished_ = 0;               // routines ended since the last compaction
    std::size_t tweenWaits_ = 0;             // live slots waiting on a tween
    std::vector<std::uint32_t> ownerHeads_;  // by the owner id's slot: first routine, 0 none
    // False when no routine of a component in this id's slot is running.
    bool MayOwn(ObjectId owner) const;
    std::vector<Match> matches_;  // scratch for stops; nested stops append
    std::uint64_t nextSerial_ = 1;
    int frame_ = 0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    int passDepth_ = 0;
};

}  // namespace platform
