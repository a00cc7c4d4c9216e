// A node of the scene tree: a name, an active flag, children, a transform and components.
// Objects are made and destroyed by the Engine; a GameObject owns its children and its
// components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Engine;

class GameObject final : public Object {
  public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t i) const { return *children_[i]; }
    GameObject* FindChild(std::string_view name) const;       // direct children
    GameObject* FindDescendant(std::string_view name) const;  // depth first
    // Moves this object (with its subtree) under another parent; null makes it a scene root.
    void SetParent(GameObject* parent);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Engine& engine() const { return *engine_; }
    bool isBeingDestroyed() const { return destroying_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }

    // This object first, then its descendants depth first in child order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (const auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
    }

    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t i) const { return *components_[i]; }

  private:
    friend class Engine;
    GameObject(Engine& engine, std::string name);

    void Attach(std::unique_ptr<Component> c);
    void RefreshActive();  // recomputes activeInHierarchy and delivers the lifecycle calls
    bool ParentActive() const;

    Engine* engine_;
    std::string name_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool attached_ = false;  // false while a template or scene is still being built
    bool destroying_ = false;
    bool persistent_ = false;  // survives scene loads
};

}  // namespace platform
