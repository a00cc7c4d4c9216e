#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneChanges.h"

namespace platform {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components: a component may still look at its children while it
    // goes, never the other way round.
    children_.clear();
    // A destroy handler may have added to a part of the tree whose destroy pass was over.
    for (const auto& c : components_)
        if (!c->destroyed_) engine_->ForgetComponent(*c);
    components_.clear();
}

bool GameObject::ParentActive() const {
    return parent_ ? parent_->activeInHierarchy_ : attached_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    SceneChanges::Note();
    RefreshActive();
}

void GameObject::RefreshActive() {
    const bool now = activeSelf_ && !destroying_ && ParentActive();
    if (now == activeInHierarchy_) return;
    const Engine::LifecycleScope scope(*engine_);
    activeInHierarchy_ = now;
    SceneChanges::Note();
    // A tree being destroyed leaves the frame walks in its destroy calls, which come next.
    if (!destroying_)
        for (const auto& c : components_) engine_->RefreshRunState(*c);
    // Callbacks may flip the flag again; each step re-checks it rather than trusting `now`.
    if (now) {
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component& c = *components_[i];
            if (c.destroyed_) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (activeInHierarchy_ && c.enabled_ && !c.enableDelivered_ && !c.destroyed_) {
                c.enableDelivered_ = true;
                c.OnEnable();
            }
        }
    } else {
        engine_->routines().StopOnObject(this);
        for (std::size_t i = 0; i < components_.size() && !activeInHierarchy_; ++i) {
            Component& c = *components_[i];
            if (c.enableDelivered_) {
                c.enableDelivered_ = false;
                c.OnDisable();
            }
        }
    }
    for (std::size_t i = 0; i < children_.size() && activeInHierarchy_ == now;) {
        GameObject* child = children_[i].get();
        child->RefreshActive();
        // A callback moved children in or out: start over rather than skip one; refreshing
        // a child that is already up to date does nothing.
        i = i < children_.size() && children_[i].get() == child ? i + 1 : 0;
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner_ = this;
    ref.createdFrame_ = engine_->time().frameCount;
    engine_->RegisterComponent(ref);
    ++engine_->hierarchyVersion_;
    components_.push_back(std::move(c));
    SceneChanges::Note();
    if (!activeInHierarchy_) return;  // Awake waits until the object is first active
    const Engine::LifecycleScope scope(*engine_);
    ref.awoken_ = true;
    ref.Awake();
    if (activeInHierarchy_ && ref.enabled_ && !ref.enableDelivered_ && !ref.destroyed_) {
        ref.enableDelivered_ = true;
        ref.OnEnable();
    }
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (GameObject* g = c->FindDescendant(name)) return g;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // A tree being destroyed goes whole: its walks must neither lose nor gain a member.
    if (destroying_ || (parent && parent->destroying_)) {
        Log::Error("Cannot move '" + name_ + "' while it or its new parent is being destroyed");
        return;
    }
    std::unique_ptr<GameObject> self = engine_->Detach(*this);
    if (!self) {  // a template's root while it is being built
        Log::Error("Cannot move '" + name_ + "' before it is in the scene");
        return;
    }
    engine_->Adopt(std::move(self), parent);
}

}  // namespace platform
