/*
 * Hosts one gun at a time and draws the feedback around it. ChangeWeapon fills selectedWeapon, and
 * the enable and disable handlers switch that gun on and off with the screen. The flash is a
 * coroutine that awaits two tweens in turn, both registered with this component as target so that
 * OnDisable can kill them together. The shake hint is guarded by a flag that disabling the screen
 * clears.
 */
#include "screens/UI_ShootingDojoManager.h"

#include <charconv>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/TweenEngine.h"
#include "ui/DelayedCallManager.h"
#include "weapons/GameManager.h"
#include "weapons/WeaponController.h"

namespace {

constexpr float kDefaultScreenFlashDuration = 0.1f;
constexpr std::string_view kShakeGestureState = "Show Shake Gesture";

// Gives the length of the whole flash. Each half takes 0.5 of it, so the default of 0.1 s means
// 0.05 s to white and 0.05 s back.
float ScreenFlashDuration() {
    const GameManager* manager = GameManager::instance();
    return manager ? manager->screenFlashDuration : kDefaultScreenFlashDuration;
}

}  // namespace

WeaponController* UI_ShootingDojoManager::GetSelectedWeapon() const {
    return selectedWeapon.Get();
}

void UI_ShootingDojoManager::ChangeWeapon(const platform::Prefab* weaponPrefab) {
    platform::GameObject* container = weaponContainer.Get();
    if (!weaponPrefab || !container) return;
    // Must precede Instantiate, or the new copy would be among the children to destroy.
    engine().DestroyChildren(*container);
    platform::GameObject& copy = engine().Instantiate(*weaponPrefab, container);
    selectedWeapon = copy.GetComponent<WeaponController>();
}

void UI_ShootingDojoManager::UpdateBulletText(int remainingBullets) {
    platform::Label* label = bulletInfoText.Get();
    if (!label) return;
    // Zero and negative counts both show the reloading text, so the conversion below sees only
    // positive numbers.
    if (remainingBullets <= 0) {
        label->SetText("xReloading...");
        return;
    }
    // Built in place: the counter changes on every shot.
    char text[16] = {'x'};
    // Digits go in after the x, so 30 becomes x30. A positive int has at most ten digits, so with
    // the x it needs 11 of the 16 characters and the conversion cannot run out of room. The view
    // carries the length, so no terminator is needed.
    const auto end = std::to_chars(text + 1, text + sizeof text, remainingBullets).ptr;
    label->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void UI_ShootingDojoManager::FlashScreen() {
    // This ends the component's other routines too, so a routine added to this class later would
    // be cut short by each shot.
    StopAllRoutines();
    if (gameObject().activeInHierarchy()) StartRoutine(Flash());
}

platform::Routine UI_ShootingDojoManager::Flash() {
    platform::TweenEngine* tweens = platform::TweenEngine::Current();
    if (!tweens || !screenFlashImage) co_return;
    // The tweens outlive this routine and may outlive the overlay.
    const platform::Ref<platform::Image> overlay = screenFlashImage;
    auto step = [overlay](platform::Color c) {
        if (platform::Image* image = overlay.Get()) image->color = c;
    };

    co_await platform::WaitForTween(
        tweens->To(overlay->color, platform::Color::White(), ScreenFlashDuration() * 0.5f, step)
            .SetTarget(this));
    // The image may have been destroyed during the first half; the next statement reads its colour
    // and needs it alive.
    if (!overlay) co_return;
    co_await platform::WaitForTween(
        tweens->To(overlay->color, transparentColor, ScreenFlashDuration() * 0.5f, step)
            .SetTarget(this));
    // Sets the exact end colour, whatever the last tween step wrote.
    SetOverlayColor(transparentColor);
}

void UI_ShootingDojoManager::ShowShakeGesture() {
    if (!isShakeGestureShown) {
        if (platform::Animator* animator = shakeGestureAnimator.Get()) {
            animator->gameObject().SetActive(true);
            if (DelayedCallManager* calls = DelayedCallManager::instance()) {
                // The hint's object has only just been activated, so its state is played one frame
                // later. By then the animator may be hidden or destroyed, hence the second check.
                calls->DelayedFramesCall(1, [target = shakeGestureAnimator] {
                    platform::Animator* a = target.Get();
                    if (a && a->isActiveAndEnabled()) a->Play(kShakeGestureState);
                });
            }
        }
    }
    // Set even when there was no animator to show, so further calls during this visit do nothing.
    isShakeGestureShown = true;
}

void UI_ShootingDojoManager::SetOverlayColor(platform::Color color) {
    if (platform::Image* image = screenFlashImage.Get()) image->color = color;
}

void UI_ShootingDojoManager::OnEnable() {
    SetOverlayColor(transparentColor);
    if (WeaponController* gun = selectedWeapon.Get()) gun->gameObject().SetActive(true);
    // The hint stays hidden on each visit until ShowShakeGesture asks for it.
    if (platform::Animator* animator = shakeGestureAnimator.Get())
        animator->gameObject().SetActive(false);
}

void UI_ShootingDojoManager::OnDisable() {
    // The flash's routine stops here but its colour tweens would run on and leave the overlay
    // white after the next enable has cleared it.
    engine().tweens().KillTarget(this);
    SetOverlayColor(transparentColor);
    if (WeaponController* gun = selectedWeapon.Get()) gun->gameObject().SetActive(false);
    isShakeGestureShown = false;
}
