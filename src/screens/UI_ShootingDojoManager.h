// The screen that hosts rifles and sci-fi weapons: places the gun model, shows the bullet
// counter, flashes the screen white on shots and shows the shake hint once per visit.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/Singleton.h"

class WeaponController;

class UI_ShootingDojoManager : public Singleton<UI_ShootingDojoManager> {
  public:
    platform::Ref<platform::GameObject> weaponContainer;
    platform::Ref<platform::Label> bulletInfoText;
    platform::Ref<platform::ToggleGroup> fireModeToggleGroup;  // held for the scene; not read
    platform::Ref<platform::Image> screenFlashImage;
    platform::Ref<platform::Animator> shakeGestureAnimator;
    bool isShakeGestureShown = false;  // during the current visit
    platform::Ref<WeaponController> selectedWeapon;
    platform::Color transparentColor{0, 0, 0, 0};

    WeaponController* GetSelectedWeapon() const;
    // The old gun goes at the end of the frame. A missing template or container does nothing.
    void ChangeWeapon(const platform::Prefab* weaponPrefab);
    void UpdateBulletText(int remainingBullets);
    // Restarts the flash from the overlay's current colour.
    void FlashScreen();
    void ShowShakeGesture();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Routine Flash();
    void SetOverlayColor(platform::Color color);
};
