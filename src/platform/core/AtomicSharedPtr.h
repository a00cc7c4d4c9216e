// A shared_ptr that is read and replaced atomically: std::atomic<std::shared_ptr<T>> where the
// standard library has it, the atomic free functions on a plain shared_ptr where it does not
// (older libc++). Both give the same load and compare-and-swap.
#pragma once

#include <memory>
#include <utility>
#include <version>

#if defined(__cpp_lib_atomic_shared_ptr)
#include <atomic>
#endif

namespace platform {

template <class T>
class AtomicSharedPtr {
  public:
    constexpr AtomicSharedPtr() noexcept = default;
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

    std::shared_ptr<T> load() const noexcept {
#if defined(__cpp_lib_atomic_shared_ptr)
        return ptr_.load();
#else
        return std::atomic_load(&ptr_);
#endif
    }

    void store(std::shared_ptr<T> desired) noexcept {
#if defined(__cpp_lib_atomic_shared_ptr)
        ptr_.store(std::move(desired));
#else
        std::atomic_store(&ptr_, std::move(desired));
#endif
    }

    // Replaces the pointer with `desired` if it still equals `expected`; otherwise loads the
    // current one into `expected`. May fail spuriously: call it in a loop.
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) noexcept {
#if defined(__cpp_lib_atomic_shared_ptr)
        return ptr_.compare_exchange_weak(expected, std::move(desired));
#else
        return std::atomic_compare_exchange_weak(&ptr_, &expected, std::move(desired));
#endif
    }

  private:
#if defined(__cpp_lib_atomic_shared_ptr)
    std::atomic<std::shared_ptr<T>> ptr_;
#else
    std::shared_ptr<T> ptr_;  // touched only through the atomic free functions
#endif
};

}  // namespace platform
