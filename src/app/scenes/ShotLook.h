// How a gun's shot looks beyond its particles: the model kicks back and returns, and the
// round leaves a mark on the target ahead that fades. Only the model's own objects move; the
// gun's state, its muzzle's place in the game and every trace stay as they are.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "weapons/WeaponController.h"

namespace app {

class ShotLook : public platform::Component {
  public:
    platform::Ref<WeaponController> gun;
    // What kicks: the picture with the muzzle and the ejector, under the model's root.
    platform::Ref<platform::GameObject> pivot;
    // The marks, used in turn, each placed about `markAt` (in the root's space).
    std::vector<platform::Ref<platform::Image>> marks;
    platform::Vec3 markAt;
    // How far back (in the root's units) and how long the model travels.
    float kick = 2.0f;
    float kickSeconds = 0.16f;
    float markSeconds = 1.6f;

    // 0 at rest, 1 at the height of the kick, `t` seconds after a shot.
    static float KickAt(float t, float seconds);

  protected:
    void Start() override;
    void Update() override;

  private:
    void Shot();

    platform::Vec3 rest_;
    float sinceShot_ = 1e9f;
    int lastCount_ = -1;
    int nextMark_ = 0;
    std::vector<float> markAge_;
};

}  // namespace app
