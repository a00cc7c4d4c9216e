// A template: a named builder that fills a fresh object tree. Instantiating runs it on a new
// root that stays outside the scene until the whole tree is built, so Awake and OnEnable see
// every field the builder set.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace platform {

class GameObject;

class Prefab {
  public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    void Build(GameObject& root) const {
        if (build_) build_(root);
    }

  private:
    std::string name_;
    Builder build_;
};

}  // namespace platform
