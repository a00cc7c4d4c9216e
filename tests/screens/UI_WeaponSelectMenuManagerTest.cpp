/*
 * Drives the weapon selection menu inside a real platform engine, with a shooting dojo and a saber
 * dojo beside it. A test hands SetupUI a list of weapon records, reads the rows back through their
 * reference holders and, in the click test, presses a row to see which dojo receives the model.
 * Rows and models that are replaced stay in the hierarchy until the frame ends, and the list
 * scrolls one frame after SetupUI. For that reason the tests check once right after a call and
 * again after engine.Step.
 */
#include "screens/UI_WeaponSelectMenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Trace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIButton.h"
#include "screens/UI_SaberDojoManager.h"
#include "screens/UI_ShootingDojoManager.h"
#include "screens/UI_WeaponButtonReferenceHolder.h"
#include "ui/DelayedCallManager.h"

namespace {

using platform::GameObject;

class UI_WeaponSelectMenuManagerTest : public ::testing::Test {
  protected:
    // One sixty-fourth is a power of two, so a float holds it exactly and repeated steps add up
    // without rounding error.
    static constexpr float kDt = 1.0f / 64;

    UI_WeaponSelectMenuManagerTest() {
        // Attached before the engine creates its first object, so log lines written during the
        // setup below are recorded too.
        trace.Attach();
        engine.CreateObject("DelayedCalls").AddComponent<DelayedCallManager>();

        GameObject& menuObject = engine.CreateObject("WeaponSelection");
        // The object stays inactive while the component is added and its fields are assigned.
        // Activation therefore comes only once container, prefab and scroll rect are all in place;
        // the two dojos below follow the same order.
        menuObject.SetActive(false);
        scroll = &engine.CreateObject("Scroll", &menuObject).AddComponent<platform::ScrollRect>();
        container = &engine.CreateObject("Content", &scroll->gameObject());
        scroll->content = container;
        menu = &menuObject.AddComponent<UI_WeaponSelectMenuManager>();
        menu->weaponButtonsContainer = container;
        menu->weaponButtonPrefab = &entryPrefab;
        menu->scrollRect = scroll;
        menuObject.SetActive(true);

        GameObject& shootingObject = engine.CreateObject("ShootingDojo");
        shootingObject.SetActive(false);
        shootingContainer = &engine.CreateObject("GunContainer", &shootingObject);
        shootingObject.AddComponent<UI_ShootingDojoManager>().weaponContainer = shootingContainer;
        shootingObject.SetActive(true);

        // Kept as a member, unlike the shooting dojo's object, because the click test switches
        // this screen off.
        saberDojoObject = &engine.CreateObject("SaberDojo");
        saberDojoObject->SetActive(false);
        saberContainer = &engine.CreateObject("SaberContainer", saberDojoObject);
        saberDojoObject->AddComponent<UI_SaberDojoManager>().weaponContainer = saberContainer;
        saberDojoObject->SetActive(true);

        // One frame passes before a test body begins, so a test starts with components that have
        // already been through a step.
        engine.Step(kDt);
    }
    ~UI_WeaponSelectMenuManagerTest() override { trace.Detach(); }

    // A row as the user sees it. The image is compared by address, so two sprites with equal
    // content would still count as different.
    struct Entry {
        std::string name;
        std::string rank;
        const platform::Sprite* image;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // Reads the rows in child order. Each child must carry a reference holder with its labels and
    // image set, as entryPrefab builds it. Rows waiting for destruction are still children, so
    // after a rebuild this needs an engine step first.
    std::vector<Entry> Entries() const {
        std::vector<Entry> out;
        for (std::size_t i = 0; i < container->childCount(); ++i) {
            const auto* holder = container->child(i).GetComponent<UI_WeaponButtonReferenceHolder>();
            out.push_back({holder->weaponNameText->text(), holder->weaponRankText->text(),
                           holder->weaponImage->sprite});
        }
        return out;
    }
    // The index counts rows, not records. Plasma Gun gets no row, so in fiveRecords index 2 is Ion
    // Blaster, although that is the fourth record.
    platform::UIButton& EntryButton(std::size_t i) const {
        return *container->child(i).GetComponent<UI_WeaponButtonReferenceHolder>()->button;
    }
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto* r : trace.Select("log", {{"level", "info"}})) out.push_back(r->Str("msg"));
        return out;
    }

    // Members are destroyed in reverse order. The engine is declared after the trace, sprites,
    // prefabs and records, so its objects go first and never outlive the data they point to.
    platform::Trace trace;
    platform::Sprite rifleIcon{"RifleIcon", 1, 1, {}};
    platform::Sprite saberIcon{"SaberIcon", 1, 1, {}};
    platform::Sprite plasmaIcon{"PlasmaIcon", 1, 1, {}};
    platform::Prefab rifleModel{"RifleModel", {}};
    platform::Prefab saberModel{"SaberModel", {}};
    platform::Prefab blasterModel{"BlasterModel", {}};
    // The builder runs when a row is instantiated, not when this member is initialised, so it may
    // use the engine even though that is declared further down.
    platform::Prefab entryPrefab{
        "WeaponButton", [this](GameObject& root) {
            auto& holder = root.AddComponent<UI_WeaponButtonReferenceHolder>();
            holder.button = &root.AddComponent<platform::UIButton>();
            holder.weaponImage =
                &engine.CreateObject("Icon", &root).AddComponent<platform::Image>();
            holder.weaponNameText =
                &engine.CreateObject("Name", &root).AddComponent<platform::Label>();
            holder.weaponRankText =
                &engine.CreateObject("Rank", &root).AddComponent<platform::Label>();
        }};
    // A record carries no rank. The rank letters the tests expect follow the style: Rifle gives A,
    // Saber gives S and Scifi gives SS.
    WeaponData rifle{"Assault Rifle", &rifleIcon, WeaponStyle::Rifle, &rifleModel};
    WeaponData saber{"Light Saber", &saberIcon, WeaponStyle::Saber, &saberModel};
    // The null model makes this the record that is skipped. It shares its icon and style with Ion
    // Blaster, so only the model tells the two cases apart.
    WeaponData plasma{"Plasma Gun", &plasmaIcon, WeaponStyle::Scifi, nullptr};
    WeaponData blaster{"Ion Blaster", &plasmaIcon, WeaponStyle::Scifi, &blasterModel};
    WeaponData sniper{"Sniper", &rifleIcon, WeaponStyle::Rifle, &rifleModel};
    // The record without a model sits in the middle, so the tests also show that the rows after it
    // close the gap and keep their order.
    std::vector<const WeaponData*> fiveRecords{&rifle, &saber, &plasma, &blaster, &sniper};

    platform::Engine engine;
    UI_WeaponSelectMenuManager* menu = nullptr;
    platform::ScrollRect* scroll = nullptr;
    GameObject* container = nullptr;
    GameObject* shootingContainer = nullptr;
    GameObject* saberDojoObject = nullptr;
    GameObject* saberContainer = nullptr;
};

TEST_F(UI_WeaponSelectMenuManagerTest, RecordsWithAModelBecomeEntriesInCatalogueOrder) {
    menu->SetupUI(fiveRecords);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{"Assault Rifle", "A", &rifleIcon},
                                             {"Light Saber", "S", &saberIcon},
                                             {"Ion Blaster", "SS", &plasmaIcon},
                                             {"Sniper", "A", &rifleIcon}}));
    // Comparing the whole list also proves that the four accepted records log nothing at info
    // level.
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"Plasma Gun prefab is missing."});
}

TEST_F(UI_WeaponSelectMenuManagerTest, RebuildKeepsOldEntriesToTheEndOfTheFrame) {
    menu->SetupUI(fiveRecords);
    engine.Step(kDt);
    // These references turn false once their object is destroyed, which is how the old rows can be
    // checked after they are gone.
    std::vector<platform::Ref<GameObject>> old;
    for (std::size_t i = 0; i < container->childCount(); ++i) old.emplace_back(container->child(i));

    menu->SetupUI({&saber});
    // Four old rows and one new one make five children here; after the step only the new one is
    // left.
    EXPECT_EQ(container->childCount(), old.size() + 1);
    engine.Step(kDt);
    for (const auto& entry : old) EXPECT_FALSE(entry);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{"Light Saber", "S", &saberIcon}}));
}

TEST_F(UI_WeaponSelectMenuManagerTest, ListScrollsToTheTopOneFrameLater) {
    // The empty list runs second, so it also has to clear the four rows left by the first pass.
    const std::vector<const WeaponData*> lists[] = {fiveRecords, {}};
    for (const auto& list : lists) {
        // Starts away from the top, which is 1, so that both the delay and the later jump can be
        // seen.
        scroll->SetVerticalNormalizedPosition(0.25f);
        // The counter is static and keeps growing, so only the difference from this value matters:
        // none during SetupUI and two after the next frame.
        const int forced = platform::Canvas::forcedUpdates();
        menu->SetupUI(list);
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f) << list.size();
        EXPECT_EQ(platform::Canvas::forcedUpdates(), forced) << list.size();
        engine.Step(kDt);
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << list.size();
        EXPECT_EQ(platform::Canvas::forcedUpdates(), forced + 2) << list.size();
    }
    EXPECT_EQ(container->childCount(), 0u);
}

TEST_F(UI_WeaponSelectMenuManagerTest, EntryClickPlacesTheModelInTheDojoOfItsStyle) {
    // The shooting dojo is the active screen.
    saberDojoObject->SetActive(false);
    menu->SetupUI(fiveRecords);
    engine.Step(kDt);

    struct Case {
        std::size_t entry;
        GameObject* dojo;
        GameObject* other;
        const char* model;
    };
    // Saber comes first, while both containers are empty. The third case finds the rifle model
    // from the second still in the shooting dojo, so its count goes from 1 to 2 and back to 1. The
    // saber model has to arrive even though its dojo is inactive.
    const Case cases[] = {{1, saberContainer, shootingContainer, "SaberModel(Clone)"},
                          {0, shootingContainer, saberContainer, "RifleModel(Clone)"},
                          {2, shootingContainer, saberContainer, "BlasterModel(Clone)"}};
    for (const Case& c : cases) {
        // Taken before the click, because the other dojo may still hold a model from an earlier
        // case and has to keep it.
        const std::size_t otherCount = c.other->childCount();
        const std::size_t dojoCount = c.dojo->childCount();
        ASSERT_TRUE(EntryButton(c.entry).Click());
        // One copy per click; the model it replaces stays to the end of the frame.
        EXPECT_EQ(c.dojo->childCount(), dojoCount + 1) << c.model;
        engine.Step(kDt);
        ASSERT_EQ(c.dojo->childCount(), 1u) << c.model;
        EXPECT_EQ(c.dojo->child(0).name(), c.model);
        EXPECT_EQ(c.other->childCount(), otherCount) << c.model;
    }
}

}  // namespace
