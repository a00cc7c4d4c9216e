/*
 * Applies menu choices to the dojo and weapon they concern. A style choice runs the ad hooks,
 * fills the weapon menu with that style's list and then swaps the dojos; a colour choice goes to
 * the weapon selected in the current style's dojo. Menu and dojos are looked up at each call, and
 * an absent one is skipped.
 */
#include "weapons/GameManager.h"

#include "platform/devices/Vibration.h"
#include "screens/UI_SaberDojoManager.h"
#include "screens/UI_ShootingDojoManager.h"
#include "screens/UI_WeaponSelectMenuManager.h"
#include "weapons/SaberController.h"
#include "weapons/WeaponController.h"

void GameManager::Start() {
    platform::Vibration::Init();
    if (showBannerHook) showBannerHook();
}

void GameManager::SetFireMode(int mode) {
    selectedFireMode = static_cast<FireMode>(mode);
}

void GameManager::ShowInterAds() {
    if (showInterstitialHook) showInterstitialHook();
    if (showRateUsHook) showRateUsHook();
}

void GameManager::SetSelectedWeaponStyle(int style) {
    // An unknown style has no list and no dojo: acting on it would hide both dojos.
    if (style < static_cast<int>(WeaponStyle::Rifle) ||
        style > static_cast<int>(WeaponStyle::Scifi))
        return;
    // The hooks run before the style is stored, so one that reads selectedWeaponStyle still sees
    // the previous choice.
    ShowInterAds();
    selectedWeaponStyle = static_cast<WeaponStyle>(style);
    const std::vector<const WeaponData*>* list = &riflesList;
    if (selectedWeaponStyle == WeaponStyle::Saber) list = &sabersList;
    if (selectedWeaponStyle == WeaponStyle::Scifi) list = &scifiWeaponsList;
    if (UI_WeaponSelectMenuManager* menu = UI_WeaponSelectMenuManager::instance())
        menu->SetupUI(*list);
    ActivateDojo();
}

// Hides both dojos before showing one, so at most one is left active. Rifle and Scifi share the
// shooting dojo; if the dojo of the chosen style is absent, neither is shown.
void GameManager::ActivateDojo() {
    UI_ShootingDojoManager* shooting = UI_ShootingDojoManager::instance();
    UI_SaberDojoManager* saber = UI_SaberDojoManager::instance();
    if (shooting) shooting->gameObject().SetActive(false);
    if (saber) saber->gameObject().SetActive(false);
    if (selectedWeaponStyle == WeaponStyle::Saber) {
        if (saber) saber->gameObject().SetActive(true);
    } else if (shooting) {
        shooting->gameObject().SetActive(true);
    }
}

void GameManager::ChangeWeaponEffectColor(platform::Color color) {
    if (selectedWeaponStyle == WeaponStyle::Saber) {
        const UI_SaberDojoManager* dojo = UI_SaberDojoManager::instance();
        // The false passed below makes the saber fade its blade lines to the colour over half a
        // second instead of jumping to it.
        if (SaberController* saber = dojo ? dojo->GetSelectedSaber() : nullptr)
            saber->ChangeEffectsColor(color, false);
        return;
    }
    const UI_ShootingDojoManager* dojo = UI_ShootingDojoManager::instance();
    if (WeaponController* gun = dojo ? dojo->GetSelectedWeapon() : nullptr)
        gun->ChangeEffectsColor(color);
}

void GameManager::ResetWeaponEffectColor() {
    if (selectedWeaponStyle == WeaponStyle::Saber) {
        const UI_SaberDojoManager* dojo = UI_SaberDojoManager::instance();
        if (SaberController* saber = dojo ? dojo->GetSelectedSaber() : nullptr)
            saber->ResetEffectsColor();
        return;
    }
    const UI_ShootingDojoManager* dojo = UI_ShootingDojoManager::instance();
    if (WeaponController* gun = dojo ? dojo->GetSelectedWeapon() : nullptr)
        gun->ResetEffectsColor();
}
