/*
 * Connects a component to its engine: changes to its flags refresh the engine's update
 * bookkeeping, and its routines go to the engine's scheduler with the component as owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneChanges.h"

namespace platform {

Component::~Component() = default;

Engine& Component::engine() const {
    return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::Update() {
    SetWantsUpdate(false);
}

void Component::SetWantsUpdate(bool wants) {
    if (wantsUpdate_ == wants) return;
    wantsUpdate_ = wants;
    // Without an owner there is no engine to tell; registering the component reads the flag later.
    if (owner_) engine().RefreshRunState(*this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    SceneChanges::Note();
    engine().RefreshRunState(*this);
    if (destroyed_ || !owner_->activeInHierarchy() || !awoken_) return;
    const Engine::LifecycleScope scope(engine());
    if (enabled && !enableDelivered_) {
        // Set before the handler runs, so that a SetEnabled(false) made inside OnEnable still
        // delivers the matching OnDisable.
        enableDelivered_ = true;
        OnEnable();
    } else if (!enabled && enableDelivered_) {
        enableDelivered_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return engine().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    engine().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    engine().routines().StopOwnedBy(this);
}

}  // namespace platform
