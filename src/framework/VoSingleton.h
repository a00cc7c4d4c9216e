// Base of the framework's plain singletons: one instance of T per process, made and
// initialised on first read, never destroyed or initialised again. The flag is set before
// OnInitialize runs, so set-up code that reads Singleton() gets the instance being set up.
#pragma once

#include <memory>

namespace Vo {

template <typename T>
class VoSingleton {
  public:
    virtual ~VoSingleton() = default;

    // The instance; created and initialised on first read.
    static T& Singleton() {
        if (!_Singleton) {
            _Singleton.reset(new T());
            _Singleton->InternalInit();
        }
        return *_Singleton;
    }
    static bool HasBeenInitialized() { return hasBeenInit; }
    // Lets a caller choose the moment of the first initialisation; a no-op afterwards.
    static void Initialize() { Singleton().InternalInit(); }

    // Tests only: forgets the instance and the flag so that each test starts from nothing.
    static void ResetForTests() {
        _Singleton.reset();
        hasBeenInit = false;
    }

  protected:
    VoSingleton() = default;
    virtual void OnInitialize() {}

  private:
    void InternalInit() {
        if (hasBeenInit) return;
        hasBeenInit = true;
        OnInitialize();
    }

    static inline std::unique_ptr<T> _Singleton;
    static inline bool hasBeenInit = false;
};

}  // namespace Vo
