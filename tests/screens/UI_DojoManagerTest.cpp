/*
 * Exercises the dojo screen's background and effect choices on a live engine. The fixture builds
 * the object tree while the dojo object is inactive, then activates it and steps one frame, so
 * each test starts with effect 0 already shown. Tests call the change methods or toggle the dojo
 * object, then read the outcome from active flags, enable counters and the particle events in the
 * trace.
 */
#include "screens/UI_DojoManager.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace {

using platform::GameObject;

// Counts the activations of the effect object it sits on.
class EnableCounter : public platform::Component {
  public:
    int enables = 0;
    int disables = 0;

  protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class UI_DojoManagerTest : public ::testing::Test {
  protected:
    UI_DojoManagerTest() {
        trace.Attach();
        dojoObject = &engine.CreateObject("Dojo");
        // Stays inactive until the fields and effect list below are filled, so that activation
        // meets a complete dojo.
        dojoObject->SetActive(false);
        image = &engine.CreateObject("Background", dojoObject).AddComponent<platform::Image>();
        image->sprite = &sprites[0];
        dojo = &dojoObject->AddComponent<UI_DojoManager>();
        dojo->backgroundImage = image;
        dojo->backgroundSprites = {&sprites[0], &sprites[1], &sprites[2]};
        for (std::size_t i = 0; i < effects.size(); ++i) {
            effects[i] = &engine.CreateObject("Effect" + std::to_string(i), dojoObject);
            // Effects start switched off, so an active flag seen later was set by the dojo.
            effects[i]->SetActive(false);
            effects[i]->AddComponent<platform::ParticleSystem>().looping = true;
            counters[i] = &effects[i]->AddComponent<EnableCounter>();
            dojo->Effects.push_back(effects[i]);
        }
        dojoObject->SetActive(true);
        engine.Step(kDt);
    }
    ~UI_DojoManagerTest() override { trace.Detach(); }

    // Counts the matching play events since the trace was attached, so each restart adds one to
    // the total.
    std::size_t Plays(std::size_t effect) const {
        return trace.Count("particle", {{"object", effects[effect]->name()}, {"action", "play"}});
    }
    // Reads each effect's own flag rather than its visibility through the parent, so all false
    // means the effects themselves were switched off.
    std::array<bool, 3> Shown() const {
        return {effects[0]->activeSelf(), effects[1]->activeSelf(), effects[2]->activeSelf()};
    }

    // A power of two, so the frame time is exact in binary floating point.
    static constexpr float kDt = 1.0f / 64;

    platform::Trace trace;
    // Declared before the engine and so destroyed after it, which keeps the image's sprite pointer
    // valid for the engine's whole life.
    std::array<platform::Sprite, 3> sprites{
        {{"Wood", 1, 1, {}}, {"Stone", 1, 1, {}}, {"Bamboo", 1, 1, {}}}};
    platform::Engine engine;
    GameObject* dojoObject = nullptr;
    platform::Image* image = nullptr;
    UI_DojoManager* dojo = nullptr;
    std::array<GameObject*, 3> effects{};
    std::array<EnableCounter*, 3> counters{};
};

TEST_F(UI_DojoManagerTest, EnteringShowsAndPlaysTheSelectedEffect) {
    EXPECT_EQ(Shown(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(Plays(0), 1u);
}

TEST_F(UI_DojoManagerTest, ChosenEffectIsShownAgainAndRestartedOnReturn) {
    dojo->ChangeEffects(2);
    EXPECT_EQ(dojo->selectedEffect, 2);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{false, false, true}));

    dojoObject->SetActive(false);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{false, false, false}));
    EXPECT_FALSE(effects[2]->GetComponent<platform::ParticleSystem>()->isEmitting());
    // Taken after the choice has already played the effect, so the later comparison measures only
    // the restart on return.
    const std::size_t plays = Plays(2);

    dojoObject->SetActive(true);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(Plays(2), plays + 1);
    EXPECT_TRUE(effects[2]->GetComponent<platform::ParticleSystem>()->isEmitting());
    // Still the single play from the fixture's activation: returning goes to the chosen effect,
    // not back to the first.
    EXPECT_EQ(Plays(0), 1u);
}

TEST_F(UI_DojoManagerTest, ChoosingTheShownEffectTurnsItOffAndOnAgain) {
    // The fixture's activation has already enabled this effect, so the test compares against a
    // baseline instead of zero.
    const int enables = counters[0]->enables;
    const int disables = counters[0]->disables;
    dojo->ChangeEffects(0);
    EXPECT_EQ(counters[0]->disables, disables + 1);
    EXPECT_EQ(counters[0]->enables, enables + 1);
    EXPECT_TRUE(effects[0]->activeSelf());
}

TEST_F(UI_DojoManagerTest, ChangeBackgroundShowsTheChosenPicture) {
    dojo->ChangeBackground(1);
    EXPECT_EQ(image->sprite, &sprites[1]);
}

TEST_F(UI_DojoManagerTest, IdsOutsideTheSetsAreIgnored) {
    // With three entries the valid ids are 0 to 2, so -1 and 3 are the nearest ids outside on
    // either side.
    for (int id : {-1, 3, 1000}) {
        dojo->ChangeEffects(id);
        dojo->ChangeBackground(id);
        EXPECT_EQ(dojo->selectedEffect, 0) << "id " << id;
        EXPECT_EQ(Shown(), (std::array<bool, 3>{true, false, false})) << "id " << id;
        EXPECT_EQ(image->sprite, &sprites[0]) << "id " << id;
    }
    // The dojo still leaves and returns with its effect.
    dojoObject->SetActive(false);
    dojoObject->SetActive(true);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{true, false, false}));
}

}  // namespace
