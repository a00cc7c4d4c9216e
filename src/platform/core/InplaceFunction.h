// A move-only callable stored in a fixed buffer: never allocates, so callbacks can be made on
// per-frame paths. A capture that does not fit is a compile error, not a hidden allocation.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <typename Signature, std::size_t Capacity = 48>
class InplaceFunction;

// The callable lives in buffer_, and its type survives only in the two function pointers. Both are
// set or both are null, and null means empty.
template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
  public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // The condition keeps this constructor from taking another InplaceFunction of the same type,
    // which would wrap it instead of moving it.
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InplaceFunction>>>
    InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity, "callback capture too large for InplaceFunction");
        static_assert(alignof(D) <= alignof(std::max_align_t), "callback over-aligned");
        static_assert(std::is_invocable_r_v<R, D&, Args...>, "callback signature mismatch");
        ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
        invoke_ = [](void* p, Args... args) -> R {
            return (*static_cast<D*>(p))(std::forward<Args>(args)...);
        };
        // With a dst it moves the callable there and destroys the source; with a null dst it only
        // destroys. The source is gone either way.
        manage_ = [](void* dst, void* src) {
            if (dst) ::new (dst) D(std::move(*static_cast<D*>(src)));
            static_cast<D*>(src)->~D();
        };
    }

    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            // The old callable must be destroyed before its buffer is built over.
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }

    // Must not be called while empty; test with operator bool first. The call is const, yet a
    // mutable callable may still change its own state.
    R operator()(Args... args) const {
        return invoke_(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
    }

    void Reset() {
        if (manage_) manage_(nullptr, buffer_);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

  private:
    // Expects this object to be empty. The source's pointers are cleared because manage_ has
    // already destroyed its callable, and its destructor must not do so again.
    void MoveFrom(InplaceFunction& other) {
        if (!other.invoke_) return;
        other.manage_(buffer_, other.buffer_);
        invoke_ = other.invoke_;
        manage_ = other.manage_;
        other.invoke_ = nullptr;
        other.manage_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer_[Capacity] = {};
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void*, void*) = nullptr;
};

}  // namespace platform
