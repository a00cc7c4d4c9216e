// Base of the scene managers: one reachable instance of T at a time. The most recently woken
// instance wins, and nothing is cleared on destroy: a destroyed instance reads as null through
// the weak handle and the next lookup searches the loaded scenes again. The weak handle is
// also what keeps a stale instance from leaking into a later engine.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

template <typename T>
class Singleton : public platform::Component {
  public:
    // The registered instance, else the first active one in the loaded scenes; never creates
    // one. Null when there is none.
    static T* instance() {
        if (T* t = _instance.Get()) return t;
        platform::Engine* engine = platform::Engine::Current();
        _instance = engine ? engine->FindFirstObjectOfType<T>() : nullptr;
        return _instance.Get();
    }

  protected:
    // Overrides must call this.
    void Awake() override { _instance = gameObject().template GetComponent<T>(); }

  private:
    static inline platform::Ref<T> _instance;
};
