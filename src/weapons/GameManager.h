// The app-wide weapon state and the router of menu choices to the dojo screens. The switches,
// fire mode and style are statics so they outlive a reload of the main scene.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ui/Singleton.h"
#include "weapons/FireMode.h"
#include "weapons/WeaponData.h"
#include "weapons/WeaponStyle.h"

class GameManager : public Singleton<GameManager> {
  public:
    std::vector<const WeaponData*> riflesList;
    std::vector<const WeaponData*> sabersList;
    std::vector<const WeaponData*> scifiWeaponsList;
    float flashDuration = 0.15f;
    float screenFlashDuration = 0.1f;
    platform::Ref<platform::GameObject> ads;  // held for the scene; not read here

    inline static bool isFlashEnabled = true;
    inline static bool isVibrationEnabled = true;
    inline static bool isScreenFlashEnabled = false;
    inline static FireMode selectedFireMode = FireMode::Auto;
    inline static WeaponStyle selectedWeaponStyle = WeaponStyle::Rifle;

    // Seam for services that do not exist yet: the interstitial hook stands for NAdManager's
    // ShowAds(isShow false), the rate-us hook for NReview's ShowRateUs, the banner hook for
    // NAdManager's ShowAdmobBanner. Empty hooks are skipped, as an absent instance would be.
    inline static std::function<void()> showInterstitialHook;
    inline static std::function<void()> showRateUsHook;
    inline static std::function<void()> showBannerHook;

    FireMode GetFireMode() const { return selectedFireMode; }
    void SetFireMode(int mode);
    void ShowInterAds();
    void SetSelectedWeaponStyle(int style);
    void ChangeWeaponEffectColor(platform::Color color);
    void ResetWeaponEffectColor();

  protected:
    void Start() override;

  private:
    void ActivateDojo();
};
