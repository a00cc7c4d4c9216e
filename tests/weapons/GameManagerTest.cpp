/*
 * Plays through weapon style choices, colour changes and fire modes on a scene that holds both
 * dojos and the selection menu. A style choice asks for the ads first, then rebuilds the menu and
 * shows the dojo of that style; colour calls afterwards go to the weapon standing in that dojo.
 * The static hooks write into the fixture's call list, which makes the order of requests visible.
 * Most checks on the menu come after an engine step, because the old entries are gone only once a
 * frame has passed.
 */
#include "weapons/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Label.h"
#include "screens/UI_ShootingDojoManager.h"
#include "screens/UI_WeaponButtonReferenceHolder.h"
#include "screens/UI_WeaponSelectMenuManager.h"
#include "weapons/SaberFixture.h"
#include "weapons/WeaponController.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::MinMaxGradient;

// Differs from the saber's and the gun's designed colours, so a change to it can be told from a
// reset.
constexpr Color kGreen{0, 1, 0, 1};

// The saber dojo scene plus the main scene's menu, shooting dojo and game state.
class GameManagerTest : public SaberFixture {
  protected:
    GameManagerTest() {
        shotClip = Clip("shot", 0.1f);
        gunReloadClip = Clip("gunreload", 2.0f);
        // The hooks are static but capture this fixture, so they are valid only while it lives;
        // the destructor clears them.
        GameManager::showInterstitialHook = [this] {
            calls.push_back("interstitial");
            // Copies the menu as it stands while the request is running, which shows whether the
            // list was already rebuilt. Each interstitial request overwrites the copy.
            entriesAtFirstHook = EntryNames();
        };
        GameManager::showRateUsHook = [this] { calls.push_back("rate-us"); };
        GameManager::showBannerHook = [this] { calls.push_back("banner"); };

        GameObject& menuObject = engine.CreateObject("WeaponSelection");
        entries = &engine.CreateObject("Content", &menuObject);
        auto& menu = menuObject.AddComponent<UI_WeaponSelectMenuManager>();
        menu.weaponButtonsContainer = entries;
        menu.weaponButtonPrefab = &entryPrefab;

        shootingDojoObject = &engine.CreateObject("ShootingDojo");
        // Kept inactive while the container and the component are added, so the dojo first wakes
        // with weaponContainer already set.
        shootingDojoObject->SetActive(false);
        gunContainer = &engine.CreateObject("GunContainer", shootingDojoObject);
        shootingDojo = &shootingDojoObject->AddComponent<UI_ShootingDojoManager>();
        shootingDojo->weaponContainer = gunContainer;
        shootingDojoObject->SetActive(true);

        manager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        // The pointers lead to members of this fixture, which the manager uses without owning
        // them.
        manager->riflesList = {&rifle, &carbine};
        manager->sabersList = {&saber, &twinSaber};
        manager->scifiWeaponsList = {&blaster};
        // Runs the manager's Start, so calls already holds "banner" when a test body begins. Tests
        // that compare later requests either clear the list or count that entry in.
        Step();
    }

    // Without this, a hook called after the test would write into a destroyed fixture.
    ~GameManagerTest() override {
        GameManager::showInterstitialHook = nullptr;
        GameManager::showRateUsHook = nullptr;
        GameManager::showBannerHook = nullptr;
    }

    // Reads the names in child order, so comparing the result checks the order of the menu as well
    // as its content.
    std::vector<std::string> EntryNames() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < entries->childCount(); ++i)
            out.push_back(entries->child(i)
                              .GetComponent<UI_WeaponButtonReferenceHolder>()
                              ->weaponNameText->text());
        return out;
    }

    WeaponController& PlaceGun() {
        shootingDojo->ChangeWeapon(&gunPrefab);
        WeaponController& gun = *shootingDojo->GetSelectedWeapon();
        // The gun starts in this frame; its projectile effect is read by tests only after that.
        Step();
        return gun;
    }

    std::size_t Shots() const { return Sounds("shot"); }

    platform::AudioClip shotClip, gunReloadClip;
    platform::Prefab projectilePrefab{
        "Projectile", [](GameObject& root) { root.AddComponent<platform::ParticleSystem>(); }};
    // The builder runs when a gun is placed, by which time the constructor body has filled the
    // clips. It hands out the addresses of members, so these have to outlive the guns built from
    // them.
    platform::Prefab gunPrefab{"Rifle", [this](GameObject& root) {
                                   root.AddComponent<platform::AudioSource>();
                                   auto& gun = root.AddComponent<WeaponController>();
                                   gun.muzzleLocation = &engine.CreateObject("Muzzle", &root);
                                   gun.projectilePrefab = &projectilePrefab;
                                   gun.shootSound = &shotClip;
                                   gun.reloadSound = &gunReloadClip;
                                   gun.cameraShakeData.name = "rifle";
                               }};
    platform::Prefab saberPrefab = SaberPrefab();
    platform::Prefab entryPrefab{
        "WeaponButton", [this](GameObject& root) {
            auto& holder = root.AddComponent<UI_WeaponButtonReferenceHolder>();
            holder.weaponNameText =
                &engine.CreateObject("Name", &root).AddComponent<platform::Label>();
        }};
    // Several entries share one template, since the tests tell weapons apart by name in the menu
    // and not by their model.
    WeaponData rifle{"Assault Rifle", nullptr, WeaponStyle::Rifle, &gunPrefab};
    WeaponData carbine{"Carbine", nullptr, WeaponStyle::Rifle, &gunPrefab};
    WeaponData saber{"Light Saber", nullptr, WeaponStyle::Saber, &saberPrefab};
    WeaponData twinSaber{"Twin Saber", nullptr, WeaponStyle::Saber, &saberPrefab};
    WeaponData blaster{"Ion Blaster", nullptr, WeaponStyle::Scifi, &gunPrefab};

    std::vector<std::string> calls;
    std::vector<std::string> entriesAtFirstHook;
    GameManager* manager = nullptr;
    GameObject* entries = nullptr;
    GameObject* shootingDojoObject = nullptr;
    GameObject* gunContainer = nullptr;
    UI_ShootingDojoManager* shootingDojo = nullptr;
};

TEST_F(GameManagerTest, StartInitialisesVibrationAndAsksForTheBanner) {
    EXPECT_EQ(trace.Count("vibrate_init"), 1u);
    EXPECT_EQ(calls, std::vector<std::string>{"banner"});
}

TEST_F(GameManagerTest, ChoosingSabersAfterARifleAsksForAdsFirstAndSwitchesDojo) {
    // The styles arrive as plain integers: 0 for rifles, 1 for sabers and 2 for sci-fi weapons.
    manager->SetSelectedWeaponStyle(0);
    Step();
    WeaponController& gun = PlaceGun();
    // Drops the banner and the requests of the first choice, leaving only those of the switch to
    // sabers.
    calls.clear();

    manager->SetSelectedWeaponStyle(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"interstitial", "rate-us"}));
    // The rifles were still listed when the interstitial was asked for, so the request comes
    // before the rebuild.
    EXPECT_EQ(entriesAtFirstHook, (std::vector<std::string>{"Assault Rifle", "Carbine"}));
    EXPECT_EQ(GameManager::selectedWeaponStyle, WeaponStyle::Saber);
    EXPECT_FALSE(shootingDojoObject->activeSelf());
    EXPECT_TRUE(saberDojoObject->activeSelf());
    Step();
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Light Saber", "Twin Saber"}));
    // The rifle waits in its dojo; no saber was chosen.
    EXPECT_EQ(shootingDojo->GetSelectedWeapon(), &gun);
    EXPECT_EQ(gunContainer->childCount(), 1u);
    EXPECT_EQ(saberDojo->GetSelectedSaber(), nullptr);

    // Sci-fi weapons use the same dojo as rifles, so the rifle left there becomes active again
    // although the style has changed.
    manager->SetSelectedWeaponStyle(2);
    Step();
    EXPECT_TRUE(shootingDojoObject->activeSelf());
    EXPECT_FALSE(saberDojoObject->activeSelf());
    EXPECT_TRUE(gun.gameObject().activeInHierarchy());
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"Ion Blaster"});
}

TEST_F(GameManagerTest, SameStyleTwiceRebuildsAndAsksEachTime) {
    manager->SetSelectedWeaponStyle(1);
    Step();
    SaberController& blade = PlaceSaber();
    // 2.5 seconds is past the 2 seconds a saber needs to activate, so there are running effects
    // for the second choice to stop.
    Hold(Frames(2.5f));
    ASSERT_TRUE(blade.isEffectsPlaying);
    // The Ref turns false once its object is destroyed, which proves that the entries were built
    // anew and not merely kept, as their names would be the same either way.
    const platform::Ref<GameObject> firstEntry(entries->child(0));
    manager->SetSelectedWeaponStyle(1);
    // The dojo on show is still switched off and on again, so its saber drops its feedback.
    EXPECT_FALSE(blade.isEffectsPlaying);
    EXPECT_TRUE(blade.gameObject().activeInHierarchy());
    Step();
    // One banner from Start, then a full pair of requests for each choice; repeating a style does
    // not suppress them.
    EXPECT_EQ(calls, (std::vector<std::string>{"banner", "interstitial", "rate-us", "interstitial",
                                               "rate-us"}));
    EXPECT_FALSE(firstEntry);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Light Saber", "Twin Saber"}));
    EXPECT_TRUE(saberDojoObject->activeSelf());
}

TEST_F(GameManagerTest, UnknownStyleIsIgnored) {
    manager->SetSelectedWeaponStyle(1);
    Step();
    calls.clear();
    // The valid range is 0 to 2, so -1 and 3 test its two edges and 99 a value far outside.
    for (int style : {-1, 3, 99}) {
        manager->SetSelectedWeaponStyle(style);
        Step();
        EXPECT_TRUE(calls.empty()) << style;
        EXPECT_EQ(GameManager::selectedWeaponStyle, WeaponStyle::Saber) << style;
        EXPECT_TRUE(saberDojoObject->activeSelf()) << style;
        EXPECT_EQ(EntryNames().size(), 2u) << style;
    }
}

TEST_F(GameManagerTest, ColourChangeWithAnEmptyDojoDoesNothing) {
    for (int style : {0, 1, 2}) {
        manager->SetSelectedWeaponStyle(style);
        Step();
        // Counted after the switch has settled, so only tweens begun by the two colour calls could
        // alter the number.
        const int tweens = engine.tweens().ActiveCount();
        manager->ChangeWeaponEffectColor(kGreen);
        manager->ResetWeaponEffectColor();
        EXPECT_EQ(engine.tweens().ActiveCount(), tweens) << style;
    }
}

TEST_F(GameManagerTest, ColourGoesToTheWeaponOfTheChosenStyleOnly) {
    WeaponController& gun = PlaceGun();
    // A copy, so it still holds the designed colours after the gun's own have been changed.
    const MinMaxGradient gunColors = gun.projectile->startColor;
    SaberController& blade = PlaceSaber();

    manager->SetSelectedWeaponStyle(1);
    Step();
    manager->ChangeWeaponEffectColor(kGreen);
    // Animated on the saber's lines, at once on its effects.
    EXPECT_EQ(Blade(blade).color, kBladeColor);
    EXPECT_EQ(Effect(blade).startColor, MinMaxGradient::FromColor(kGreen));
    // The lines fade for half a second; the extra frame makes sure that the fade has reached its
    // end.
    Step(Frames(0.5f) + 1);
    EXPECT_EQ(Blade(blade).color, kGreen);
    EXPECT_EQ(gun.projectile->startColor, gunColors);

    manager->ResetWeaponEffectColor();
    Step(Frames(0.5f) + 1);
    EXPECT_EQ(Blade(blade).color, kBladeColor);

    manager->SetSelectedWeaponStyle(0);
    Step();
    manager->ChangeWeaponEffectColor(kGreen);
    EXPECT_EQ(gun.projectile->startColor, MinMaxGradient::FromColor(kGreen));
    // Still the designed colour, because the reset above restored it and this change went to the
    // gun alone.
    EXPECT_EQ(Effect(blade).startColor, MinMaxGradient::FromColor(kSparkColor));
    manager->ResetWeaponEffectColor();
    EXPECT_EQ(gun.projectile->startColor, gunColors);
}

TEST_F(GameManagerTest, FireModeChangedDuringABurstTakesEffectAtTheNextPress) {
    manager->SetSelectedWeaponStyle(0);
    Step();
    PlaceGun();
    manager->SetFireMode(static_cast<int>(FireMode::Burst));
    Hold();
    Release();
    ASSERT_EQ(Shots(), 1u);
    // Switched after the first of three shots, while the burst is still running.
    manager->SetFireMode(static_cast<int>(FireMode::Single));
    EXPECT_EQ(manager->GetFireMode(), FireMode::Single);
    // Long enough for the rest of the burst, which still fires its two remaining shots: 1 + 2 = 3.
    Release(Frames(3.5f));
    EXPECT_EQ(Shots(), 3u);

    // Three seconds of holding add a single shot, 3 + 1 = 4, so the new mode applies from this
    // press on.
    Hold(Frames(3.0f));
    EXPECT_EQ(Shots(), 4u);
}

}  // namespace
