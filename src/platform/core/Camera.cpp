#include "platform/core/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"

namespace platform {
namespace {

std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Forget(Camera* c) {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

}  // namespace

Camera* Camera::main() {
    const auto& v = Enabled();
    return v.empty() ? nullptr : v.front();
}

Vec3 Camera::MainPosition() {
    const Camera* c = main();
    return c ? WorldPosition(c->gameObject()) : Vec3{};
}

void Camera::OnEnable() {
    Forget(this);
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    Forget(this);
}

Camera::~Camera() {
    Forget(this);
}

Vec3 WorldPosition(const GameObject& object) {
    Vec3 p = object.transform().localPosition;
    for (const GameObject* o = object.parent(); o; o = o->parent())
        p = p + o->transform().localPosition;
    return p;
}

void SetWorldPosition(GameObject& object, Vec3 position) {
    const Vec3 parent = object.parent() ? WorldPosition(*object.parent()) : Vec3{};
    object.transform().localPosition = position - parent;
}

}  // namespace platform
