// The accessor style of long-lived services: on first use a named object that survives scene
// loads is made in the current engine and carries the service's component. A service that was
// destroyed, or that belongs to another engine, is made again.
#pragma once

#include <cassert>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {

// `cache` holds the instance between calls; `created` (when given) tells whether this call
// made it.
template <typename T>
T& PersistentComponent(Ref<T>& cache, std::string_view objectName, bool* created = nullptr) {
    Engine* engine = Engine::Current();
    assert(engine && "A persistent service needs a running engine");
    if (T* t = cache.Get(); t && &t->gameObject().engine() == engine) {
        if (created) *created = false;
        return *t;
    }
    GameObject& object = engine->CreateObject(std::string(objectName));
    engine->DontDestroyOnLoad(object);
    T& t = object.AddComponent<T>();
    cache = &t;
    if (created) *created = true;
    return t;
}

}  // namespace platform
