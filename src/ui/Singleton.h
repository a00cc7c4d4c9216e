// Base of the scene managers: one reachable instance of T at a time. The most recently woken
// instance wins, and nothing is cleared on destroy: a destroyed instance reads as null through
// the weak handle and the next lookup searches the loaded scenes again. The weak handle is
// also what keeps a stale instance from leaking into a later engine.
//
// Every living T is also on a short per-type list, so a lookup that finds nothing registered
// costs a check of that list instead of a walk of the scene: the weapons ask for managers
// several times per frame, also in scenes that have none.
#pragma once

#include <algorithm>
#include <vector>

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
        _instance = FindActive();
        return _instance.Get();
    }

  protected:
    Singleton() { living_.push_back(this); }
    ~Singleton() override { living_.erase(std::find(living_.begin(), living_.end(), this)); }

    // Overrides must call this.
    void Awake() override { _instance = gameObject().template GetComponent<T>(); }

  private:
    // What a search of the loaded scenes would find, from the list of living instances: the
    // scene is walked only when more than one of them is active.
    static T* FindActive() {
        platform::Engine* engine = platform::Engine::Current();
        if (!engine) return nullptr;
        T* found = nullptr;
        int active = 0;
        for (Singleton* s : living_) {
            if (s->isDestroyed() || &s->engine() != engine || !s->gameObject().activeInHierarchy())
                continue;
            if (++active > 1) return engine->FindFirstObjectOfType<T>();
            found = static_cast<T*>(s);
        }
        return found;
    }

    static inline platform::Ref<T> _instance;
    static inline std::vector<Singleton*> living_;
};
