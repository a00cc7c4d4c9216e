// Callbacks with identity: a target plus a method, two words, compared and hashed by both, so
// that a callback built again later finds the map entry an earlier one made. Building, copying
// and calling one allocate nothing.
//
//   auto d = Vo::VoidDelegate::Bind<&Loader::Step>(loader);   // method of an object
//   auto f = Vo::VoidDelegate::Bind<&FreeFunction>();          // free function, no target
//
// A target derived from platform::Object is held by its id, weakly: once it has been destroyed
// the callback reads as not alive and calling it does nothing (a result-returning callback
// gives the default value). Other targets are held by address and must outlive the callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {
class GameObject;
}

namespace Vo {

class VoSequenceCommand;

namespace detail {

// "Class::Method" (or "Function") from the compiler's name of a template instantiated on it.
template <auto F>
constexpr std::string_view CallableName() {
    constexpr std::string_view full = __PRETTY_FUNCTION__;
    constexpr std::string_view key =
        "F = ";  // gcc: "[with auto F = &C::M; ...]", clang: "[F = &C::M]"
    std::string_view s = full.substr(full.find(key) + key.size());
    s = s.substr(0, s.find_first_of("];"));
    if (!s.empty() && s.front() == '&') s.remove_prefix(1);
    // Drop a namespace qualification, keep the class.
    std::size_t depth = 0, lastSep = std::string_view::npos, prevSep = std::string_view::npos;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == '<' || s[i] == '(') ++depth;
        if ((s[i] == '>' || s[i] == ')') && depth > 0) --depth;
        if (depth == 0 && s[i] == ':' && s[i + 1] == ':') {
            prevSep = lastSep;
            lastSep = i;
            ++i;
        }
    }
    if (prevSep != std::string_view::npos) s.remove_prefix(prevSep + 2);
    return s;
}

template <typename T>
struct MemberTraits;
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
};
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = const C;
};
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...) noexcept> {
    using Class = C;
};
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...) const noexcept> {
    using Class = const C;
};

}  // namespace detail

template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
  public:
    // One per bound method or function; its address is the method's identity.
    struct Method {
        R (*invoke)(std::uint64_t target, Args... args);
        bool (*alive)(std::uint64_t target);
        // Calls when the target lives (a result is dropped) and tells whether it did.
        bool (*tryInvoke)(std::uint64_t target, Args... args);
        std::string_view name;
    };

    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <auto M, typename T>
    static Delegate Bind(T& target) {
        using C = typename detail::MemberTraits<decltype(M)>::Class;
        static_assert(std::is_convertible_v<T*, C*>, "target does not have that method");
        return Delegate(Encode<C>(static_cast<C*>(&target)), &kMember<M, C>);
    }
    template <auto M, typename T>
    static Delegate Bind(T* target) {
        return target ? Bind<M>(*target) : Delegate();
    }
    template <auto F>
    static Delegate Bind() {
        static_assert(std::is_invocable_r_v<R, decltype(F), Args...>, "signature mismatch");
        return Delegate(0, &kFree<F>);
    }

    explicit operator bool() const { return method_ != nullptr; }
    // Bound, and its target (if any) still exists.
    bool IsAlive() const { return method_ && method_->alive(target_); }

    // Does nothing (gives R{}) when unbound or when the target is gone.
    R operator()(Args... args) const {
        if (!method_) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return method_->invoke(target_, std::forward<Args>(args)...);
    }

    // One call that both checks the target and calls it: false, without a call, when unbound
    // or when the target is gone.
    bool TryCall(Args... args) const {
        return method_ && method_->tryInvoke(target_, std::forward<Args>(args)...);
    }

    std::string_view MethodName() const { return method_ ? method_->name : std::string_view{}; }
    const Method* method() const { return method_; }
    std::uint64_t target() const { return target_; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.method_ == b.method_ && a.target_ == b.target_;
    }
    friend bool operator==(const Delegate& a, std::nullptr_t) { return !a.method_; }

    std::size_t Hash() const {
        const auto m = reinterpret_cast<std::uintptr_t>(method_);
        std::uint64_t h = target_ * 0x9e3779b97f4a7c15ull ^ (m + 0x632be59bd9b4e019ull);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

  private:
    Delegate(std::uint64_t target, const Method* method) : target_(target), method_(method) {}

    template <typename C>
    static constexpr bool kWeak = std::is_base_of_v<platform::Object, std::remove_const_t<C>>;

    template <typename C>
    static std::uint64_t Encode(C* target) {
        if constexpr (kWeak<C>) {
            const platform::ObjectId id = target->Id();
            return (std::uint64_t{id.generation} << 32) | id.slot;
        } else {
            return reinterpret_cast<std::uintptr_t>(target);
        }
    }
    template <typename C>
    static C* Decode(std::uint64_t target) {
        if constexpr (kWeak<C>) {
            const platform::ObjectId id{static_cast<std::uint32_t>(target),
                                        static_cast<std::uint32_t>(target >> 32)};
            return static_cast<C*>(platform::Object::Resolve(id));
        } else {
            return reinterpret_cast<C*>(static_cast<std::uintptr_t>(target));
        }
    }

    template <auto M, typename C>
    static constexpr Method kMember{[](std::uint64_t t, Args... args) -> R {
                                        C* self = Decode<C>(t);
                                        if (!self) {
                                            if constexpr (std::is_void_v<R>)
                                                return;
                                            else
                                                return R{};
                                        }
                                        if constexpr (std::is_void_v<R>)
                                            std::invoke(M, self, std::forward<Args>(args)...);
                                        else
                                            return std::invoke(M, self,
                                                               std::forward<Args>(args)...);
                                    },
                                    [](std::uint64_t t) { return Decode<C>(t) != nullptr; },
                                    [](std::uint64_t t, Args... args) {
                                        C* self = Decode<C>(t);
                                        if (!self) return false;
                                        std::invoke(M, self, std::forward<Args>(args)...);
                                        return true;
                                    },
                                    detail::CallableName<M>()};

    template <auto F>
    static constexpr Method kFree{[](std::uint64_t, Args... args) -> R {
                                      if constexpr (std::is_void_v<R>)
                                          std::invoke(F, std::forward<Args>(args)...);
                                      else
                                          return std::invoke(F, std::forward<Args>(args)...);
                                  },
                                  [](std::uint64_t) { return true; },
                                  [](std::uint64_t, Args... args) {
                                      std::invoke(F, std::forward<Args>(args)...);
                                      return true;
                                  },
                                  detail::CallableName<F>()};

    std::uint64_t target_ = 0;
    const Method* method_ = nullptr;
};

using VoidDelegate = Delegate<void()>;
using SceneObjectDelegate = Delegate<void(platform::GameObject* sceneObject)>;
using FloatDelegate = Delegate<void(float value)>;
using IntDelegate = Delegate<void(int value)>;
using EaseDelegate = Delegate<float(float startValue, float endValue, float progress)>;
using SeqComDelegate = Delegate<void(VoSequenceCommand& seqCom)>;

struct DelegateHash {
    template <typename S>
    std::size_t operator()(const Delegate<S>& d) const {
        return d.Hash();
    }
};

}  // namespace Vo

template <typename S>
struct std::hash<Vo::Delegate<S>> {
    std::size_t operator()(const Vo::Delegate<S>& d) const { return d.Hash(); }
};
