/*
 * Keeps the list of enabled cameras and converts points between world space and an object's parent
 * space. Enabling and disabling edit the list, whose front is the main camera. The list is a plain
 * static without a lock, so its users must share one thread.
 */
#include "platform/core/Camera.h"

#include <algorithm>
#include <cmath>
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
    // Removing first keeps a camera from being listed twice; enabling it again sends it to the
    // back of the order.
    Forget(this);
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    Forget(this);
}

Camera::~Camera() {
    // Covers a camera that goes without OnDisable, which would otherwise leave a dangling pointer
    // in the list.
    Forget(this);
}

namespace {

constexpr float kDegToRad = 0.017453292f;

struct Turn {
    float cz, sz, cx, sx, cy, sy;
    explicit Turn(Vec3 eulerDegrees)
        : cz(std::cos(eulerDegrees.z * kDegToRad)),
          sz(std::sin(eulerDegrees.z * kDegToRad)),
          cx(std::cos(eulerDegrees.x * kDegToRad)),
          sx(std::sin(eulerDegrees.x * kDegToRad)),
          cy(std::cos(eulerDegrees.y * kDegToRad)),
          sy(std::sin(eulerDegrees.y * kDegToRad)) {}
};

// A point of the object's local space in its parent's space: scale, turn (z, x, y), move.
Vec3 ToParent(const Transform& t, Vec3 p) {
    p = {p.x * t.localScale.x, p.y * t.localScale.y, p.z * t.localScale.z};
    if (t.localEulerAngles != Vec3{}) {
        const Turn r(t.localEulerAngles);
        p = {p.x * r.cz - p.y * r.sz, p.x * r.sz + p.y * r.cz, p.z};
        p = {p.x, p.y * r.cx - p.z * r.sx, p.y * r.sx + p.z * r.cx};
        p = {p.x * r.cy + p.z * r.sy, p.y, -p.x * r.sy + p.z * r.cy};
    }
    return p + t.localPosition;
}

// The inverse; an axis scaled to 0 has no inverse and gives 0.
Vec3 FromParent(const Transform& t, Vec3 p) {
    p = p - t.localPosition;
    if (t.localEulerAngles != Vec3{}) {
        const Turn r(t.localEulerAngles);
        // The turns are undone in reverse order, y, x, z, because turns about different axes do
        // not commute.
        p = {p.x * r.cy - p.z * r.sy, p.y, p.x * r.sy + p.z * r.cy};
        p = {p.x, p.y * r.cx + p.z * r.sx, -p.y * r.sx + p.z * r.cx};
        p = {p.x * r.cz + p.y * r.sz, -p.x * r.sz + p.y * r.cz, p.z};
    }
    auto divide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {divide(p.x, t.localScale.x), divide(p.y, t.localScale.y), divide(p.z, t.localScale.z)};
}

// From world space into the local space of `object`, root first.
Vec3 IntoLocalSpace(const GameObject& object, Vec3 p) {
    // The recursion reaches the root before converting anything, since each transform is stated in
    // its parent's space.
    if (const GameObject* parent = object.parent()) p = IntoLocalSpace(*parent, p);
    return FromParent(object.transform(), p);
}

}  // namespace

Vec3 WorldPosition(const GameObject& object) {
    // The object's own turn and scale do not move its origin, so only its parents' apply: local
    // (1, 0, 0) under an unturned root at (10, 0, 0) scaled by 2 gives (12, 0, 0).
    Vec3 p = object.transform().localPosition;
    for (const GameObject* o = object.parent(); o; o = o->parent()) p = ToParent(o->transform(), p);
    return p;
}

void SetWorldPosition(GameObject& object, Vec3 position) {
    object.transform().localPosition =
        object.parent() ? IntoLocalSpace(*object.parent(), position) : position;
}

}  // namespace platform
