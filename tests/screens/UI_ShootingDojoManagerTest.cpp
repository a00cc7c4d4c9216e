/*
 * Covers the shooting dojo's bullet counter, weapon changes, screen flash and shake hint, and what
 * happens to them when the screen is left and entered again. The base fixture supplies the dojo,
 * its overlay and a gun on request. Tests that count flash frames step with their own frame time,
 * chosen so that each half ends on a whole frame, and sample the overlay colour after each step.
 * The others use the fixture's normal step.
 */
#include "screens/UI_ShootingDojoManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Ease.h"
#include "platform/core/Ref.h"
#include "weapons/GunFixture.h"

namespace {

using platform::Color;

// Halves of the default 0.1 s flash are two frames each at this frame time.
constexpr float kFlashDt = 0.025f;

class UI_ShootingDojoManagerTest : public GunFixture {
  protected:
    // Advances one frame and returns the colour it left, so successive calls sample the flash
    // frame by frame.
    Color FlashStep() {
        engine.Step(kFlashDt);
        return overlay->color;
    }
    // Compares alpha alone, strictly and with the ends in either order, so it serves both the
    // rising and the falling half. An alpha equal to either end does not count as between.
    static bool Between(Color c, Color a, Color b) {
        auto inside = [](float v, float x, float y) {
            return v > std::min(x, y) && v < std::max(x, y);
        };
        return inside(c.a, a.a, b.a);
    }
};

TEST_F(UI_ShootingDojoManagerTest, CounterShowsTheCountOrReloading) {
    struct Case {
        int bullets;
        const char* text;
    };
    // Zero and below read as reloading, with 1 as the lowest count shown. The int limits check
    // that extreme values are formatted without wrapping.
    const Case cases[] = {{12, "x12"},
                          {1, "x1"},
                          {INT_MAX, "x2147483647"},
                          {0, "xReloading..."},
                          {-3, "xReloading..."},
                          {INT_MIN, "xReloading..."}};
    for (const Case& c : cases) {
        dojo->UpdateBulletText(c.bullets);
        EXPECT_EQ(counter->text(), c.text) << c.bullets;
    }
}

// Picks twice in one frame, as two quick clicks delivered together would.
class DoublePicker : public platform::Component {
  public:
    const platform::Prefab* prefab = nullptr;
    // Used only for comparing addresses. The gun it points to is replaced in the same Update, so
    // it must not be dereferenced later.
    WeaponController* first = nullptr;

  protected:
    void Update() override {
        // Also serves as the done flag: without it, each later frame would pick two more guns.
        if (first) return;
        UI_ShootingDojoManager::instance()->ChangeWeapon(prefab);
        // Has to be read between the two changes, as the second one replaces the selection.
        first = UI_ShootingDojoManager::instance()->GetSelectedWeapon();
        UI_ShootingDojoManager::instance()->ChangeWeapon(prefab);
    }
};

TEST_F(UI_ShootingDojoManagerTest, TwoChangesInOneFrameLeaveExactlyTheSecondGun) {
    PlaceGun();
    auto& picker = engine.CreateObject("Picker").AddComponent<DoublePicker>();
    picker.prefab = &gunPrefab;
    Step(2);
    ASSERT_NE(picker.first, nullptr);
    WeaponController* second = dojo->GetSelectedWeapon();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, picker.first);
    // Three guns have been made by now, the placed one and the two picks. One child and one shake
    // subscriber show that both earlier guns are gone and no longer listening.
    ASSERT_EQ(container->childCount(), 1u);
    EXPECT_EQ(container->child(0).GetComponent<WeaponController>(), second);
    EXPECT_EQ(ShakeDetector::SubscriberCount(), 1u);
    Step();
    EXPECT_EQ(second->bulletsRemaining(), 30);
    EXPECT_EQ(counter->text(), "x30");
}

TEST_F(UI_ShootingDojoManagerTest, AFlashReachesWhiteHalfwayAndIsTransparentAtTheEnd) {
    dojo->FlashScreen();
    const Color clear = dojo->transparentColor;
    const Color rising = FlashStep();
    EXPECT_TRUE(Between(rising, clear, Color::White()));
    EXPECT_EQ(FlashStep(), Color::White());  // 0.05 s
    const Color falling = FlashStep();
    EXPECT_TRUE(Between(falling, Color::White(), clear));
    EXPECT_EQ(FlashStep(), clear);  // 0.1 s
    // One frame beyond the end, to see that nothing writes to the overlay after the flash.
    FlashStep();
    EXPECT_EQ(overlay->color, clear);
}

// Choosing a gun style mid-flash switches the dojo off and on again: whichever half the flash
// was in, the overlay must come back transparent and stay so.
TEST_F(UI_ShootingDojoManagerTest, LeavingAndReenteringMidFlashLeavesTheOverlayTransparent) {
    for (const int framesIn : {1, 2, 3}) {
        SCOPED_TRACE(framesIn);
        dojo->FlashScreen();
        Step(framesIn);
        // Makes sure the flash is under way; with a clear overlay here the final check could pass
        // without testing anything.
        ASSERT_NE(overlay->color, dojo->transparentColor);
        dojoObject->SetActive(false);
        dojoObject->SetActive(true);
        // Long enough for a leftover tween or second half to show itself on the overlay.
        Step(20);
        EXPECT_EQ(overlay->color, dojo->transparentColor);
    }
}

// Each half takes half of the GameManager's duration as it is when that half begins; the
// second half begins in the frame the first one ends, so the change comes during the first.
TEST_F(UI_ShootingDojoManagerTest, EachHalfOfAFlashReadsTheDurationWhenItBegins) {
    struct Case {
        float first, second;
        int framesToWhite, framesToClear;
    };
    // Frames per half are duration / 2 / 0.025. In the last case 0.2 gives 0.1 s or 4 frames up,
    // and 0.05 gives 0.025 s or 1 frame down.
    for (const Case c : {Case{0.1f, 0.1f, 2, 2}, Case{0.2f, 0.2f, 4, 4}, Case{0.1f, 0.2f, 2, 4},
                         Case{0.2f, 0.05f, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        gameManager->screenFlashDuration = c.first;
        dojo->FlashScreen();
        FlashStep();
        gameManager->screenFlashDuration = c.second;
        // Starts at 1 because one frame was already stepped under the first duration. The limit of
        // 20 ends the loop with a failed count if white is never reached.
        int frames = 1;
        for (; overlay->color != Color::White() && frames < 20; ++frames) FlashStep();
        EXPECT_EQ(frames, c.framesToWhite);
        frames = 0;
        for (; overlay->color != dojo->transparentColor && frames < 20; ++frames) FlashStep();
        EXPECT_EQ(frames, c.framesToClear);
        // Gives the finished flash one more frame before the next case starts another.
        FlashStep();
    }
}

TEST_F(UI_ShootingDojoManagerTest, AFlashRequestedDuringAFlashRestartsFromTheCurrentColour) {
    dojo->FlashScreen();
    const Color partway = FlashStep();
    dojo->FlashScreen();
    // The first flash's tween runs on, but the new one, made later, writes last.
    const float eased = platform::Evaluate(platform::Ease::Default, 0.5f);
    // One 0.025 s frame is half of the new 0.05 s rise. The restart begins at the partway colour,
    // so the eased fraction applies to what remains between that and white.
    const Color expected = Color::Lerp(partway, Color::White(), eased);
    const Color c = FlashStep();
    EXPECT_NEAR(c.r, expected.r, 1e-5f);
    EXPECT_NEAR(c.a, expected.a, 1e-5f);
    // The first flash would have reached white on this frame, so a colour short of it shows that
    // the rise began again.
    EXPECT_NE(c, Color::White());
    EXPECT_EQ(FlashStep(), Color::White());
    FlashStep();
    EXPECT_EQ(FlashStep(), dojo->transparentColor);
}

TEST_F(UI_ShootingDojoManagerTest, AFlashWhoseOverlayGoesAwayEndsQuietly) {
    dojo->FlashScreen();
    FlashStep();
    // Turns false when the image is destroyed, which the check below confirms.
    const platform::Ref<platform::Image> gone = overlay;
    engine.DestroyImmediate(overlay->gameObject());
    // Six frames are 0.15 s, more than the whole 0.1 s flash, so the routine has time to run into
    // the missing overlay and end.
    for (int i = 0; i < 6; ++i) engine.Step(kFlashDt);
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(UI_ShootingDojoManagerTest, TheHintShowsOncePerVisitAndTheGunComesAndGoesWithTheScreen) {
    WeaponController& gun = PlaceGun();
    ASSERT_FALSE(hint->gameObject().activeSelf());

    dojo->ShowShakeGesture();
    EXPECT_TRUE(hint->gameObject().activeSelf());
    EXPECT_EQ(hint->playCount(), 0);  // the animator plays one frame later
    Step();
    EXPECT_EQ(
        trace.Count("animator", {{"object", "ShakeGesture"}, {"state", "Show Shake Gesture"}}), 1u);
    // A second request in the same visit is ignored, so the play count stays at 1 after three more
    // frames.
    dojo->ShowShakeGesture();
    Step(3);
    EXPECT_EQ(hint->playCount(), 1);

    // Puts the overlay in a mid-flash state by hand, so that leaving has something to clear.
    overlay->color = Color::White();
    dojoObject->SetActive(false);
    EXPECT_EQ(overlay->color, dojo->transparentColor);
    EXPECT_FALSE(gun.gameObject().activeSelf());
    // Leaving resets this flag, which is what allows the hint to be shown again on the next visit.
    EXPECT_FALSE(dojo->isShakeGestureShown);

    dojoObject->SetActive(true);
    EXPECT_TRUE(gun.gameObject().activeInHierarchy());
    EXPECT_FALSE(hint->gameObject().activeSelf());
    // The same gun comes back rather than a new one made from the prefab.
    EXPECT_EQ(dojo->GetSelectedWeapon(), &gun);
    dojo->ShowShakeGesture();
    Step();
    // The trace was not cleared, so this is one play from each visit.
    EXPECT_EQ(trace.Count("animator", {{"state", "Show Shake Gesture"}}), 2u);
}

}  // namespace
