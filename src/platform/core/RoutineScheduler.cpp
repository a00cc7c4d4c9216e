#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    if (auto* s = RoutineScheduler::Current()) s->MarkDone(h.promise().slot);
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an exception");
    }
}

bool RoutineHandle::IsRunning() const {
    const auto* s = RoutineScheduler::Current();
    return s && s->IsRunning(*this);
}

void RoutineHandle::Stop() const {
    if (auto* s = RoutineScheduler::Current()) s->Stop(*this);
}

void RoutineHandle::await_suspend(Routine::Handle waiter) const {
    RoutineScheduler::Current()->WaitRoutine(waiter.promise().slot, *this);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->WaitFrame(h.promise().slot);
}
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->WaitGame(h.promise().slot, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->WaitReal(h.promise().slot, seconds);
}
void WaitForTween::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current()->WaitTween(h.promise().slot, tween);
}

RoutineScheduler::RoutineScheduler() {
    slots_.reserve(64);
    slots_.emplace_back();  // slot 0: "no routine"
    active_.reserve(64);
    ready_.reserve(16);
    keep_.reserve(64);
    matches_.reserve(16);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : slots_)
        if (s.handle) s.handle.destroy();
    if (current_ == this) current_ = nullptr;
}

std::uint32_t RoutineScheduler::Allocate() {
    if (!free_.empty()) {
        const std::uint32_t i = free_.back();
        free_.pop_back();
        return i;
    }
    slots_.emplace_back();
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (owner && !owner->gameObject().activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" +
                   owner->gameObject().name() + "' is inactive");
        h.destroy();
        return {};
    }
    // Its object may stay active, but nothing would ever stop a routine of a gone component.
    if (owner && owner->destroyed_) {
        Log::Error("Routine couldn't be started because its component on '" +
                   owner->gameObject().name() + "' is being destroyed");
        h.destroy();
        return {};
    }
    const std::uint32_t index = Allocate();
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = owner ? owner->Id() : ObjectId{};
    s.wait = Wait::None;
    s.live = true;
    s.done = s.cancelled = s.running = false;
    s.serial = nextSerial_++;
    Link(index);
    h.promise().slot = index;
    active_.push_back(index);
    const RoutineHandle handle(index, s.generation);
    Resume(index);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.slot() == 0 || handle.slot() >= slots_.size()) return false;
    const Slot& s = slots_[handle.slot()];
    return s.live && !s.done && !s.cancelled && s.generation == handle.generation();
}

std::size_t RoutineScheduler::RunningCount() const {
    std::size_t n = 0;
    for (const std::uint32_t i : active_) {
        const Slot& s = slots_[i];
        if (s.live && !s.done && !s.cancelled) ++n;
    }
    return n;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots_[handle.slot()];
    // A routine cannot be destroyed while its own code is on the stack: it ends when it
    // next suspends.
    if (s.running) {
        s.cancelled = true;
        return;
    }
    Finish(handle.slot());
}

void RoutineScheduler::Link(std::uint32_t index) {
    Slot& s = slots_[index];
    s.ownerPrev = s.ownerNext = 0;
    if (!s.owner) return;
    if (s.owner.slot >= ownerHeads_.size()) ownerHeads_.resize(s.owner.slot + 64, 0);
    const std::uint32_t head = ownerHeads_[s.owner.slot];
    s.ownerNext = head;
    if (head != 0) slots_[head].ownerPrev = index;
    ownerHeads_[s.owner.slot] = index;
}

void RoutineScheduler::Unlink(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.owner) return;
    if (s.ownerPrev != 0)
        slots_[s.ownerPrev].ownerNext = s.ownerNext;
    else
        ownerHeads_[s.owner.slot] = s.ownerNext;
    if (s.ownerNext != 0) slots_[s.ownerNext].ownerPrev = s.ownerPrev;
    s.ownerPrev = s.ownerNext = 0;
}

void RoutineScheduler::CollectOwnedBy(ObjectId owner) {
    if (!owner || owner.slot >= ownerHeads_.size()) return;
    for (std::uint32_t i = ownerHeads_[owner.slot]; i != 0; i = slots_[i].ownerNext) {
        const Slot& s = slots_[i];
        if (s.owner == owner && s.live && !s.done && !s.cancelled)
            matches_.push_back({s.serial, RoutineHandle(i, s.generation)});
    }
}

template <typename Collect>
void RoutineScheduler::StopCollected(Collect&& collect) {
    // As a walk of active_ would: older routines first, and routines that the stops start
    // for the same owners after them.
    const std::size_t base = matches_.size();
    for (;;) {
        collect();
        if (matches_.size() == base) break;
        std::sort(matches_.begin() + static_cast<std::ptrdiff_t>(base), matches_.end(),
                  [](const Match& a, const Match& b) { return a.serial < b.serial; });
        // Stops may collect in turn (a frame's locals stopping routines): index, never hold.
        const std::size_t end = matches_.size();
        for (std::size_t k = base; k < end; ++k) Stop(matches_[k].handle);
        matches_.resize(base);
    }
}

template <typename Predicate>
void RoutineScheduler::StopWhere(Predicate&& match) {
    // Waiters of what stops only wake in a routine pass, so one that is itself about to stop
    // here never runs again.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const std::uint32_t index = active_[i];
        const Slot& s = slots_[index];
        if (s.live && match(s)) Stop({index, s.generation});
    }
}

bool RoutineScheduler::MayOwn(ObjectId owner) const {
    return owner.slot < ownerHeads_.size() && ownerHeads_[owner.slot] != 0;
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    if (!owner || !MayOwn(owner->Id())) return;
    const ObjectId id = owner->Id();
    StopCollected([&] { CollectOwnedBy(id); });
}

void RoutineScheduler::StopOnObject(const GameObject* object) {
    // The routines started on an object are those of its components: a component never
    // moves to another object, and one taken off its object had its routines stopped then.
    if (!object) return;
    bool any = false;
    for (std::size_t i = 0; i < object->componentCount() && !any; ++i)
        any = MayOwn(object->component(i).Id());
    if (!any) return;  // most objects own none: a destroyed tree asks for every object
    StopCollected([&] {
        for (std::size_t i = 0; i < object->componentCount(); ++i)
            CollectOwnedBy(object->component(i).Id());
    });
}

void RoutineScheduler::StopAll() {
    StopWhere([](const Slot&) { return true; });
}

RoutineScheduler::Slot& RoutineScheduler::BeginWait(std::uint32_t slot, Wait wait) {
    Slot& s = slots_[slot];
    s.wait = wait;
    s.startFrame = frame_;
    return s;
}

void RoutineScheduler::WaitFrame(std::uint32_t slot) {
    BeginWait(slot, Wait::Frame);
}

void RoutineScheduler::WaitGame(std::uint32_t slot, float seconds) {
    Slot& s = BeginWait(slot, Wait::GameTime);
    s.until = gameTime_ + static_cast<double>(seconds);
    s.slack = EndTolerance(seconds);
}

void RoutineScheduler::WaitReal(std::uint32_t slot, float seconds) {
    Slot& s = BeginWait(slot, Wait::RealTime);
    s.until = realTime_ + static_cast<double>(seconds);
    s.slack = EndTolerance(seconds);
}

void RoutineScheduler::WaitTween(std::uint32_t slot, TweenHandle tween) {
    BeginWait(slot, Wait::Tween).tween = tween;
    ++tweenWaits_;
}

void RoutineScheduler::WaitRoutine(std::uint32_t slot, RoutineHandle other) {
    Slot& s = BeginWait(slot, Wait::Routine);
    s.waitee = other.slot();
    s.waiteeGeneration = other.generation();
    if (IsRunning(other)) ++slots_[other.slot()].waiters;
}

void RoutineScheduler::MarkDone(std::uint32_t slot) {
    if (slot != 0 && slot < slots_.size()) slots_[slot].done = true;
}

bool RoutineScheduler::IsReady(const Slot& s) const {
    if (s.wait == Wait::Woken) return true;
    // Every wait lasts at least until the next frame.
    if (s.startFrame >= frame_) return false;
    switch (s.wait) {
        case Wait::Frame:
            return true;
        case Wait::GameTime:
            return gameTime_ + s.slack >= s.until;
        case Wait::RealTime:
            return realTime_ + s.slack >= s.until;
        case Wait::Tween:
            return !s.tween.IsActive();
        case Wait::Routine:
            return false;  // woken by the awaited routine's end
        case Wait::Woken:
        case Wait::None:
            return false;
    }
    return false;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    {
        Slot& s = slots_[index];
        s.running = true;
        if (s.wait == Wait::Tween) --tweenWaits_;
        s.wait = Wait::None;
        s.handle.resume();
    }
    // Slots may have grown while the body ran: look the slot up again.
    Slot& s = slots_[index];
    s.running = false;
    if (s.done || s.cancelled) Finish(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.live) return;
    Routine::Handle h = s.handle;
    const std::uint32_t generation = s.generation;
    const bool awaited = s.waiters > 0;
    s.waiters = 0;
    s.handle = {};
    if (s.wait == Wait::Tween) --tweenWaits_;
    s.wait = Wait::None;
    Unlink(index);
    s.live = false;
    ++finished_;
    s.done = true;
    ++s.generation;
    // Destroying the frame runs the destructors of its locals, which may start or stop
    // routines: touch nothing of `s` after this.
    if (h) h.destroy();
    if (!awaited) return;
    // Outside a pass (a Stop from Update, a disable, a destroy) the waiters must not run
    // inside the call that stopped this one: they wait for the routine pass.
    for (const std::uint32_t i : active_) {
        Slot& w = slots_[i];
        if (w.live && w.wait == Wait::Routine && w.waitee == index &&
            w.waiteeGeneration == generation) {
            w.wait = Wait::Woken;
            if (passDepth_ > 0) ready_.push_back(i);
        }
    }
}

void RoutineScheduler::DrainReady() {
    // Waiters resume in the frame the awaited routine ends.
    ++passDepth_;
    for (std::size_t k = 0; k < ready_.size(); ++k) {
        const std::uint32_t i = ready_[k];
        const Slot& w = slots_[i];
        if (w.live && !w.running && w.wait == Wait::Woken) Resume(i);
    }
    ready_.clear();
    --passDepth_;
}

template <typename Ready>
void RoutineScheduler::Pass(Ready&& ready) {
    ++passDepth_;
    // Routines started during the pass wait at least until the next frame.
    const std::size_t n = active_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = active_[k];
        const Slot& s = slots_[i];
        if (s.live && !s.running && ready(s)) Resume(i);
        if (!ready_.empty()) {
            --passDepth_;
            DrainReady();
            ++passDepth_;
        }
    }
    --passDepth_;
    DrainReady();
    Compact();
}

void RoutineScheduler::RunPass() {
    Pass([this](const Slot& s) { return IsReady(s); });
}

void RoutineScheduler::TweenPass() {
    Pass([](const Slot& s) { return s.wait == Wait::Tween && !s.tween.IsActive(); });
}

void RoutineScheduler::Compact() {
    if (finished_ == 0) return;  // every entry is still live
    finished_ = 0;
    keep_.clear();
    for (const std::uint32_t i : active_) {
        if (slots_[i].live)
            keep_.push_back(i);
        else
            free_.push_back(i);
    }
    active_.swap(keep_);
}

}  // namespace platform
