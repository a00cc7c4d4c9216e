// A parameterless callback as a target object plus a per-method thunk: two words, no
// allocation, and equal to any other callback bound to the same object and method, so a
// handler built again later finds the entry the first one made.
#pragma once

#include <cstddef>
#include <functional>

class ShakeCallback {
  public:
    ShakeCallback() = default;

    template <auto Method, typename T>
    static ShakeCallback Bind(T* target) {
        return ShakeCallback(target, &Thunk<Method, T>);
    }

    void operator()() const {
        if (thunk_) thunk_(target_);
    }
    explicit operator bool() const { return thunk_ != nullptr; }

    friend bool operator==(const ShakeCallback&, const ShakeCallback&) = default;
    std::size_t Hash() const {
        return std::hash<void*>()(target_) * 31u ^ std::hash<ThunkFn>()(thunk_);
    }

  private:
    using ThunkFn = void (*)(void*);

    ShakeCallback(void* target, ThunkFn thunk) : target_(target), thunk_(thunk) {}

    template <auto Method, typename T>
    static void Thunk(void* target) {
        (static_cast<T*>(target)->*Method)();
    }

    void* target_ = nullptr;
    ThunkFn thunk_ = nullptr;
};
