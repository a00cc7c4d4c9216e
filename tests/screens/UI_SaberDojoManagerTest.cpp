/*
 * Checks how the saber dojo swaps weapons, shows the battery on the slider and hides the saber
 * with the screen. Tests place a saber through the shared fixture, hold and release for a number
 * of frames, then compare the slider, the container's children and the saber's state.
 */
#include "screens/UI_SaberDojoManager.h"

#include <gtest/gtest.h>

#include "weapons/SaberFixture.h"

namespace {

class UI_SaberDojoManagerTest : public SaberFixture {};

TEST_F(UI_SaberDojoManagerTest, SecondSaberReplacesTheFirstAndTheBarShowsItsFullBattery) {
    SaberController& first = PlaceSaber({.batteryCapacity = 1});
    // Becomes false once the saber is destroyed, when the plain reference may no longer be used.
    platform::Ref<SaberController> firstRef(first);
    Hold(Frames(1.0f));
    Release(4);
    // The first saber must be spent and its bar below full, otherwise a full bar after the change
    // would prove nothing.
    ASSERT_FALSE(first.canShoot);
    ASSERT_LT(batterySlider->value(), 1.0f);

    const platform::Prefab prefab = SaberPrefab();
    saberDojo->ChangeWeapon(&prefab);
    SaberController* second = saberDojo->GetSelectedSaber();
    ASSERT_NE(second, &first);
    // The old model goes at the end of the frame.
    EXPECT_EQ(saberContainer->childCount(), 2u);

    // The old saber's refill runs once more in its last frame; the bar stays with the new one.
    for (int i = 0; i < Frames(kReloadSeconds); ++i) {
        Step();
        EXPECT_FLOAT_EQ(batterySlider->value(), 1.0f) << "frame " << i;
    }
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(saberContainer->childCount(), 1u);
    EXPECT_EQ(&saberContainer->child(0), &second->gameObject());
    EXPECT_TRUE(second->canShoot);
    EXPECT_FLOAT_EQ(second->batteryRemaining(), 30.0f);
}

TEST_F(UI_SaberDojoManagerTest, BarReadsHalfAfterFifteenSecondsOfHolding) {
    PlaceSaber();
    Hold(Frames(15.0f));
    // A default saber starts with 30, so 15 s of holding leaves 15 / 30 = 0.5.
    EXPECT_FLOAT_EQ(batterySlider->value(), 0.5f);
}

TEST_F(UI_SaberDojoManagerTest, LeavingTheDojoHidesTheSaberAndReturningShowsIt) {
    SaberController& saber = PlaceSaber();
    saberDojoObject->SetActive(false);
    // The saber's own flag is cleared; an inactive parent alone would leave it set.
    EXPECT_FALSE(saber.gameObject().activeSelf());
    saberDojoObject->SetActive(true);
    EXPECT_TRUE(saber.gameObject().activeInHierarchy());
}

TEST_F(UI_SaberDojoManagerTest, MissingTemplateKeepsTheSaberOnScreen) {
    SaberController& saber = PlaceSaber();
    saberDojo->ChangeWeapon(nullptr);
    // Replaced sabers go at the end of a frame, so a wrongly removed one would be missing after
    // this step.
    Step();
    EXPECT_EQ(saberDojo->GetSelectedSaber(), &saber);
    EXPECT_EQ(saberContainer->childCount(), 1u);
}

}  // namespace
