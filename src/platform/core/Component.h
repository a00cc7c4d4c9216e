// A behaviour attached to a GameObject. The engine calls, in this order over a component's
// life: Awake (once, when its object is first active), OnEnable, Start (before its first
// Update, in the frame after it was created), Update (each frame while enabled and active),
// OnDisable, OnDestroy.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Engine;
class GameObject;

class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Past its destroy call (its object may still be alive until the end of that pass).
    bool isDestroyed() const { return destroyed_; }

    // Routines belong to this component; they stop when its object goes inactive or away.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // Not overridden, Update takes the component off the frame's update walk after its first
    // call; overrides never call it.
    virtual void Update();
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // An Update that has nothing to do until something happens (an idle effect, a silent
    // source) may leave the update walk and come back; the walk then costs it nothing.
    void SetWantsUpdate(bool wants);

  private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    std::size_t order_ = 0;  // index in the engine's creation-order list
    int createdFrame_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // OnEnable seen and OnDisable not yet
    bool started_ = false;
    bool destroyed_ = false;
    bool wantsUpdate_ = true;
};

}  // namespace platform
