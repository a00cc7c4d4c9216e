// A camera on an object. The main camera is where the listener stands: spatial sounds are
// heard from its position and positional effects are placed at its depth.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class GameObject;

class Camera : public Component {
  public:
    // How the world is framed on the UI's reference screen: where its origin sits
    // (normalised, (0, 0) the top-left) and how many world units the screen's height spans.
    Vec2 viewCentre{0.525f, 0.55f};
    float viewHeight = 200.0f;

    // The first enabled camera on an active object, in the order they were enabled; or null.
    static Camera* main();
    // The main camera's position in the world; the origin when there is none.
    static Vec3 MainPosition();

    ~Camera() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The one world position of the runtime: the object's local position carried up its parents,
// each scaling, then turning (Euler degrees, z, then x, then y), then moving it. Setting one
// is the inverse; an axis a parent scales to 0 is placed at 0.
Vec3 WorldPosition(const GameObject& object);
void SetWorldPosition(GameObject& object, Vec3 position);

}  // namespace platform
