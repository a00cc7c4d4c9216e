// Ref<T>: the one weak handle of the runtime. It reads as null once its target has been
// destroyed, also when the target went with an unloaded scene.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Object.h"

namespace platform {

// Prints which Ref<T> was dereferenced without a target and aborts.
[[noreturn]] void RefDereferenceFailed(const char* mangledType, bool wasSet);

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    Ref(T& target) : id_(static_cast<const Object&>(target).Id()) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from Object");
        return static_cast<T*>(Object::Resolve(id_));
    }
    // A debug build stops with the type's name on a null or destroyed target instead of
    // crashing somewhere later.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }

    // A destroyed target equals no target.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

  private:
    T* Checked() const {
        T* t = Get();
#ifndef NDEBUG
        if (!t) RefDereferenceFailed(typeid(T).name(), static_cast<bool>(id_));
#endif
        return t;
    }

    ObjectId id_;
};

}  // namespace platform
