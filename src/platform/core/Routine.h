// Deferred routines as C++20 coroutines.
//
//   Routine Shot() { canShoot = false; co_await WaitForSeconds(fireRate); canShoot = true; }
//   StartRoutine(Shot());
//
// A routine runs synchronously up to its first suspension when it is started, then resumes in
// the routine pass of later frames once its wait is over. It belongs to the component that
// started it and stops for good when that component's object is deactivated or destroyed.
// Awaiting another routine's handle resumes the waiter in the same frame the other one ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coroutine.h"
#include "platform/core/FramePool.h"
#include "platform/core/TweenEngine.h"

namespace platform {

class RoutineScheduler;

class Routine {
  public:
    struct promise_type {
        std::uint32_t slot = 0;  // the scheduler slot running this frame, 0 until started

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) { FramePool::Free(p, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// A started routine. Awaiting it suspends until it has ended (at once when it already has).
class RoutineHandle {
  public:
    RoutineHandle() = default;
    RoutineHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), gen_(generation) {}

    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle waiter) const;
    void await_resume() const {}

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return gen_; }

  private:
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

// Awaitables.
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Seconds of game time (scaled); stands still at time scale 0.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Seconds of unscaled time.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Until a tween has completed or been killed; resumes right after the tween pass of the
// frame in which it ended.
struct WaitForTween {
    TweenHandle tween;
    explicit WaitForTween(TweenHandle t) : tween(t) {}
    bool await_ready() const { return !tween.IsActive(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

}  // namespace platform
