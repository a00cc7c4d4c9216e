/*
 * Follows a saber through holding, activation, draining, recharging and release, frame by frame,
 * by comparing its state, the blade lines, the battery bar, the torch and the trace of sounds,
 * shakes and vibrations. Holding the button switches the saber on at once, activates it after more
 * than 2 seconds and empties the full battery after 30; a recharge then runs for the length of the
 * reload clip and blocks use until it ends. Hold and Release run the frames themselves, so each
 * call moves the timeline on. Further tests cover a failing torch, deactivation halfway and the
 * colour effects.
 */
#include "weapons/SaberController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "weapons/SaberFixture.h"

namespace {

using platform::Color;
using platform::MinMaxGradient;
using platform::TraceRecord;

constexpr Color kGreen{0, 1, 0, 1};

class SaberControllerTest : public SaberFixture {
  protected:
    // The lengths come in the order the vibrations were started, in milliseconds, so one
    // comparison checks their number and their values.
    std::vector<double> VibrationLengths() const {
        std::vector<double> out;
        for (const TraceRecord* r : trace.Select("vibrate")) out.push_back(r->Num("ms"));
        return out;
    }
    // A largest channel of 1 and a smallest of 0 mean full brightness and full saturation, leaving
    // only the hue free. Orange {1, 0.5, 0} passes, a blend towards grey does not.
    static bool IsFullHue(Color c) {
        return std::max({c.r, c.g, c.b}) == 1.0f && std::min({c.r, c.g, c.b}) == 0.0f &&
               c.a == 1.0f;
    }
    // The conversion fills all three outputs, but only the hue is of use for telling which way the
    // cycle moves.
    static float Hue(Color c) {
        float h = 0, s = 0, v = 0;
        Color::RGBToHSV(c, h, s, v);
        return h;
    }
};

TEST_F(SaberControllerTest, ShortHoldSwitchesOnWithoutActivatingAndReleaseSwitchesOff) {
    SaberController& saber = PlaceSaber();
    // A new saber starts retracted: the blade's start point lies at the origin and its width is 0.
    EXPECT_EQ(Blade(saber).startPosition, platform::Vec3{});
    EXPECT_EQ(Blade(saber).width, 0.0f);
    EXPECT_FLOAT_EQ(batterySlider->value(), 1.0f);
    // Removes what placing the saber recorded, so the counts below start with the hold.
    trace.Clear();

    // Half a second short of the activation time, so everything belonging to the switch-on has
    // happened and nothing of the activation.
    Hold(Frames(1.5f));
    EXPECT_TRUE(saber.isShooting);
    EXPECT_EQ(Sounds("chargeup"), 1u);
    const auto hum = trace.Select("sound", {{"clip", "hum"}});
    ASSERT_EQ(hum.size(), 1u);
    EXPECT_TRUE(hum[0]->Has("loop"));
    EXPECT_EQ(Shakes("normal"), 1u);
    // A single long vibration of 60 seconds covers the hold, which is why the release has to
    // cancel it.
    EXPECT_EQ(VibrationLengths(), std::vector<double>{60000});
    EXPECT_TRUE(torch.isOn());
    // Extended to its designed point within 0.6 s, at full width.
    EXPECT_EQ(Blade(saber).startPosition, kBladeStart);
    EXPECT_EQ(Blade(saber).width, kBladeWidth);
    // Not activated.
    EXPECT_FALSE(saber.isEffectsPlaying);
    EXPECT_FALSE(Effect(saber).isPlaying());
    EXPECT_EQ(Shakes("activated"), 0u);
    EXPECT_EQ(Sounds("activation"), 0u);

    Release();
    EXPECT_FALSE(saber.isShooting);
    EXPECT_EQ(Sounds("chargedown"), 1u);
    EXPECT_FALSE(saber.audioSource->mainVoice().active);
    EXPECT_EQ(trace.Count("vibrate_cancel"), 1u);
    EXPECT_EQ(trace.Count("shake_fade"), 1u);
    EXPECT_FALSE(torch.isOn());
    // 1.5 of 30 seconds are used: 1 - 0.05 = 0.95.
    EXPECT_FLOAT_EQ(batterySlider->value(), 0.95f);
    // A released blade retracts at 100 per second, and the release frame already counts as one
    // step.
    EXPECT_FLOAT_EQ(Blade(saber).startPosition.y, kBladeStart.y - 100.0f * kDt);
    EXPECT_EQ(Blade(saber).width, kBladeWidth);

    // Retracts at speed and vanishes once at y 1 or below, a frame before it is home; the
    // battery stays where it was.
    Release(36);
    EXPECT_FLOAT_EQ(Blade(saber).startPosition.y, kBladeStart.y - 37 * 100.0f * kDt);
    EXPECT_EQ(Blade(saber).width, kBladeWidth);
    Release();
    EXPECT_FLOAT_EQ(Blade(saber).startPosition.y, kBladeStart.y - 38 * 100.0f * kDt);
    EXPECT_EQ(Blade(saber).width, 0.0f);
    // The 39th step would overshoot, so the blade ends exactly at the origin.
    Release();
    EXPECT_EQ(Blade(saber).startPosition, platform::Vec3{});
    EXPECT_EQ(Blade(saber).width, 0.0f);
    EXPECT_FLOAT_EQ(batterySlider->value(), 0.95f);
    EXPECT_EQ(Sounds("chargedown"), 1u);
}

TEST_F(SaberControllerTest, HoldingThirtyOneSecondsActivatesDrainsRechargesAndSwitchesOnAgain) {
    SaberController& saber = PlaceSaber();
    trace.Clear();
    // The frame about to run is the first held one, hence the + 1.
    const int firstHeldFrame = engine.time().frameCount + 1;

    // Activation once the countdown passes below 0, not when it reaches it.
    Hold(Frames(2.0f));
    EXPECT_FALSE(saber.isEffectsPlaying);
    Hold();
    EXPECT_TRUE(saber.isEffectsPlaying);
    EXPECT_TRUE(Effect(saber).isPlaying());
    EXPECT_TRUE(EffectChild(saber).isPlaying());
    EXPECT_EQ(Shakes("activated"), 1u);
    EXPECT_EQ(Sounds("activation"), 1u);

    // Frames(2) + 1 frames are already held, so this brings the total to Frames(30) - 1, one frame
    // before the battery is empty.
    Hold(Frames(30.0f) - Frames(2.0f) - 2);
    EXPECT_TRUE(saber.canShoot);
    EXPECT_EQ(Sounds("reload"), 0u);
    const std::size_t stopsBefore = trace.Count("sound_stop");

    // The frame that empties the battery starts the recharge.
    Hold();
    EXPECT_FALSE(saber.canShoot);
    EXPECT_FALSE(saber.isShooting);
    EXPECT_EQ(Sounds("reload"), 1u);
    // Compared with the count taken before, so stops from earlier in the hold do not matter.
    EXPECT_EQ(trace.Count("sound_stop"), stopsBefore + 1);
    EXPECT_EQ(trace.Count("vibrate_cancel"), 1u);
    EXPECT_EQ(trace.Count("shake_fade"), 1u);
    EXPECT_FALSE(torch.isOn());
    EXPECT_EQ(Sounds("activation"), 1u);
    EXPECT_EQ(Sounds("chargeup"), 1u);

    // Still held: the blade retracts at 75 per second, the effects stop, the bar refills over
    // the reload clip's length.
    std::vector<float> bar{batterySlider->value()};
    Hold();
    // An emptied saber retracts at 75 per second, slower than the 100 of a released one.
    EXPECT_FLOAT_EQ(Blade(saber).startPosition.y, kBladeStart.y - 75.0f * kDt);
    EXPECT_FALSE(saber.isEffectsPlaying);
    int frames = 1;
    // The count starts at 1 for the frame held just above. The bound of four clip lengths ends the
    // loop if the recharge never finishes.
    for (; !saber.canShoot && frames < 4 * Frames(kReloadSeconds); ++frames) {
        bar.push_back(batterySlider->value());
        EXPECT_FALSE(torch.isOn());
        Hold();
    }
    EXPECT_TRUE(saber.canShoot);
    EXPECT_GE(frames, Frames(kReloadSeconds));
    // Two frames of slack allow for the start and the end of the recharge falling between frame
    // boundaries.
    EXPECT_LE(frames, Frames(kReloadSeconds) + 2);
    EXPECT_LT(bar.front(), 0.1f);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    // The middle sample is still below full, which rules out a bar that jumps to 1 at once and
    // then waits.
    EXPECT_LT(bar[bar.size() / 2], 1.0f);
    EXPECT_FLOAT_EQ(batterySlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(Blade(saber).startPosition.y, kBladeStart.y - 75.0f * kDt * frames);
    // The button was never released, and running empty plays the reload clip instead of this one.
    EXPECT_EQ(Sounds("chargedown"), 0u);

    // Held through the end of the recharge: a new charge-up.
    Hold();
    EXPECT_TRUE(saber.isShooting);
    EXPECT_EQ(Sounds("chargeup"), 2u);
    EXPECT_EQ(VibrationLengths(), (std::vector<double>{60000, 60000}));
    EXPECT_EQ(Shakes("normal"), 2u);
    EXPECT_TRUE(torch.isOn());
    // The + 1 counts both the first held frame and the current one.
    EXPECT_LE(engine.time().frameCount - firstHeldFrame + 1, Frames(31.0f));
}

TEST_F(SaberControllerTest, ReleaseDuringARechargeChangesNothing) {
    // A capacity of 1 second replaces the usual 30, so the battery runs empty after one second of
    // holding.
    SaberController& saber = PlaceSaber({.batteryCapacity = 1});
    Hold(Frames(1.0f));
    ASSERT_FALSE(saber.canShoot);
    // Emptying the battery has already cancelled the vibration and faded the shake; the release
    // must not do either a second time.
    const std::size_t cancels = trace.Count("vibrate_cancel");
    const std::size_t fades = trace.Count("shake_fade");

    Release();
    EXPECT_EQ(Sounds("chargedown"), 0u);
    EXPECT_EQ(trace.Count("vibrate_cancel"), cancels);
    EXPECT_EQ(trace.Count("shake_fade"), fades);

    // The recharge still ends; released, the saber stays off.
    Release(Frames(kReloadSeconds) + 2);
    EXPECT_TRUE(saber.canShoot);
    EXPECT_FALSE(saber.isShooting);
    EXPECT_EQ(Sounds("chargeup"), 1u);
    EXPECT_EQ(Sounds("chargedown"), 0u);
}

TEST_F(SaberControllerTest, TorchIsLitInEveryHeldFrameAndDarkInEveryOtherFrame) {
    SaberController& saber = PlaceSaber({.batteryCapacity = 1});
    // Whatever else touches the torch between frames, each frame sets it again.
    for (int i = 0; i < 5; ++i) {
        // Set to the opposite of the expected state before each frame, so a torch that was merely
        // left alone would fail the check.
        torch.SetOn(false);
        Hold();
        EXPECT_TRUE(torch.isOn()) << "held frame " << i;
    }
    for (int i = 0; i < 5; ++i) {
        torch.SetOn(true);
        Release();
        EXPECT_FALSE(torch.isOn()) << "released frame " << i;
    }
    Hold(Frames(1.0f));
    ASSERT_FALSE(saber.canShoot);
    for (int i = 0; i < 5; ++i) {
        torch.SetOn(true);
        // The button is still down, but a recharging saber counts as off and darkens the torch.
        Hold();
        EXPECT_FALSE(torch.isOn()) << "recharging frame " << i;
    }
}

TEST_F(SaberControllerTest, TorchSwitchedOffLeavesTheTorchAlone) {
    GameManager::isFlashEnabled = false;
    PlaceSaber();
    Hold(10);
    EXPECT_FALSE(torch.isOn());
    // Lit from outside the saber; with the setting off, released frames leave it lit instead of
    // darkening it as in the test above.
    torch.SetOn(true);
    Release(10);
    EXPECT_TRUE(torch.isOn());
}

TEST_F(SaberControllerTest, FailingTorchIsReportedOnceAndTheSaberKeepsWorking) {
    SaberController& saber = PlaceSaber();
    bridge.SetActivityAvailable(false);
    // Every one of these frames tries the torch and fails, as does the release, yet only one error
    // is logged below.
    Hold(10);
    Release();
    EXPECT_EQ(Sounds("chargedown"), 1u);
    // Only the ten held frames drain the battery; the failing torch neither stops the drain nor
    // adds to it.
    EXPECT_FLOAT_EQ(saber.batteryRemaining(), 30.0f - 10 * kDt);
    const auto errors = trace.Select("log", {{"level", "error"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0]->Str("msg").starts_with("Torch call failed: "));

    bridge.SetActivityAvailable(true);
    // The torch is tried again in later frames, so an earlier failure does not switch it off for
    // good.
    Hold();
    EXPECT_TRUE(torch.isOn());
}

TEST_F(SaberControllerTest, HeldFromItsFirstFrameItStillWaitsTheWholeActivationTime) {
    // Queued before the saber exists, so the button is already down in its very first frame.
    engine.input().QueueButton("Shoot", true);
    SaberController& saber = PlaceSaber();
    EXPECT_EQ(Sounds("chargeup"), 1u);
    EXPECT_FALSE(saber.isEffectsPlaying);
    // The placement frame counts as held, so this makes Frames(2) in all and the next frame
    // activates, just as in an ordinary hold.
    Hold(Frames(2.0f) - 1);
    EXPECT_FALSE(saber.isEffectsPlaying);
    Hold();
    EXPECT_TRUE(saber.isEffectsPlaying);
}

TEST_F(SaberControllerTest, DeactivationStopsTheFeedbackAndAReturnStartsAfresh) {
    SaberController& saber = PlaceSaber();
    Hold(Frames(2.5f));
    ASSERT_TRUE(saber.isEffectsPlaying);
    // Leaves only what the deactivation and the return record, so the counts of 1 below are exact.
    trace.Clear();

    // The feedback has to stop in this call itself, as the checks follow without another frame.
    saber.gameObject().SetActive(false);
    EXPECT_FALSE(saber.isEffectsPlaying);
    EXPECT_EQ(trace.Count("particle", {{"object", "Sparks"}, {"action", "stop"}}), 1u);
    EXPECT_FALSE(torch.isOn());
    EXPECT_EQ(trace.Count("vibrate_cancel"), 1u);
    EXPECT_EQ(trace.Count("shake_fade"), 1u);

    // The release falls while the saber is away; the next hold is a fresh switch-on that has
    // to wait out the activation time again.
    Release(3);
    // The button goes down again while the saber is inactive, so it sees neither the release nor
    // this press and must treat the hold as new on its return.
    Hold(3);
    saber.gameObject().SetActive(true);
    Hold();
    EXPECT_EQ(Sounds("chargeup"), 1u);
    EXPECT_EQ(trace.Count("vibrate", {}), 1u);
    EXPECT_FALSE(saber.isEffectsPlaying);
    // With the frame before it this makes Frames(2) + 1, the full wait; time held before the
    // deactivation is not carried over.
    Hold(Frames(2.0f));
    EXPECT_TRUE(saber.isEffectsPlaying);
}

TEST_F(SaberControllerTest, RechargeCutShortRunsAgainWhenTheSaberReturns) {
    SaberController& saber = PlaceSaber({.batteryCapacity = 1});
    Hold(Frames(1.0f));
    // Eight frames into the recharge, which leaves the bar somewhere between empty and full.
    Release(8);
    ASSERT_FALSE(saber.canShoot);
    const float partial = batterySlider->value();
    EXPECT_GT(partial, 0.0f);
    EXPECT_LT(partial, 1.0f);

    saber.gameObject().SetActive(false);
    // A second of engine time passes, but an inactive saber does not recharge, so the bar stays
    // where it was.
    Step(Frames(1.0f));
    EXPECT_FALSE(saber.canShoot);
    EXPECT_FLOAT_EQ(batterySlider->value(), partial);

    saber.gameObject().SetActive(true);
    // The reload clip plays again on activation itself, before any frame has run.
    EXPECT_EQ(Sounds("reload"), 2u);
    Step();
    // The bar falls below its earlier level, so the recharge begins again from empty and needs the
    // whole clip length once more.
    EXPECT_LT(batterySlider->value(), partial);
    Step(Frames(kReloadSeconds) + 1);
    EXPECT_TRUE(saber.canShoot);
    EXPECT_FLOAT_EQ(batterySlider->value(), 1.0f);
}

TEST_F(SaberControllerTest, HueCycleRisesForThreeSecondsThenFalls) {
    SaberController& saber = PlaceSaber({.hueCycle = true});
    std::vector<float> hues;
    int stepped = 0;
    for (float at : {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}) {
        // Steps only the difference from the last sample, so each value of at is a time measured
        // from the start.
        Step(Frames(at) - stepped);
        stepped = Frames(at);
        ASSERT_TRUE(IsFullHue(Blade(saber).color));
        EXPECT_EQ(Effect(saber).startColor, MinMaxGradient::FromColor(Blade(saber).color));
        hues.push_back(Hue(Blade(saber).color));
    }
    // The samples at 0.5, 1.5 and 2.5 seconds rise and those at 3.5, 4.5 and 5.5 fall, so the turn
    // lies between them at 3 seconds. The gap from hues[2] to hues[3] spans the turn and is not
    // compared.
    EXPECT_LT(hues[0], hues[1]);
    EXPECT_LT(hues[1], hues[2]);
    EXPECT_GT(hues[3], hues[4]);
    EXPECT_GT(hues[4], hues[5]);
}

TEST_F(SaberControllerTest, PickedColourDuringTheHueCycleIsOverwrittenByTheNextStep) {
    SaberController& saber = PlaceSaber({.lines = 2, .hueCycle = true});
    Step(Frames(1.0f));
    saber.ChangeEffectsColor(kGreen, false);
    // Runs a little past the half second that a picked colour takes to fade in, so a fade still at
    // work beside the cycle would show in some frame.
    for (int i = 0; i < Frames(0.5f) + 2; ++i) {
        Step();
        const Color first = Blade(saber, 0).color;
        EXPECT_TRUE(IsFullHue(first)) << "frame " << i;
        EXPECT_EQ(Blade(saber, 1).color, first) << "frame " << i;
        // Needed besides the hue check, because pure green is itself a full hue and would pass it.
        EXPECT_NE(first, kGreen);
        EXPECT_EQ(Effect(saber).startColor, MinMaxGradient::FromColor(first));
    }
}

TEST_F(SaberControllerTest, ResetAfterAPickedColourFadesEachLineBackToItsOwnColour) {
    SaberController& saber = PlaceSaber({.lines = 2});
    saber.ChangeEffectsColor(kGreen, false);
    // The effects change at once, the lines over half a second.
    EXPECT_EQ(Effect(saber).startColor, MinMaxGradient::FromColor(kGreen));
    EXPECT_EQ(EffectChild(saber).startColor, MinMaxGradient::FromColor(kGreen));
    EXPECT_EQ(Blade(saber, 0).color, kBladeColor);
    // One frame beyond the fade's half second, so that both lines have arrived at green.
    Step(Frames(0.5f) + 1);
    EXPECT_EQ(Blade(saber, 0).color, kGreen);
    EXPECT_EQ(Blade(saber, 1).color, kGreen);

    saber.ResetEffectsColor();
    EXPECT_EQ(Effect(saber).startColor, MinMaxGradient::FromColor(kSparkColor));
    EXPECT_EQ(EffectChild(saber).startColor, EmberColors());
    // Halfway through the fade back, where a line must match neither the picked colour nor its
    // own.
    Step(Frames(0.25f));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(Blade(saber, i).color, kGreen) << "line " << i;
        EXPECT_NE(Blade(saber, i).color, i == 0 ? kBladeColor : kSecondBladeColor) << "line " << i;
    }
    Step(Frames(0.25f) + 1);
    EXPECT_EQ(Blade(saber, 0).color, kBladeColor);
    // The two lines have different designed colours, so each one's colour must have been kept
    // separately.
    EXPECT_EQ(Blade(saber, 1).color, kSecondBladeColor);
}

}  // namespace

namespace {

// Boundaries at real frame rates, whose frame times do not add up exactly: 2 s held is not yet
// "more than" the activation time, and the frame that drains the 30th second starts the
// recharge.
class SaberTimingTest : public SaberFixture {};

TEST_F(SaberTimingTest, ActivationAndRechargeLandOnTheirFramesAtRealFrameRates) {
    // A new saber is placed for each rate, so every round starts with a full battery and a fresh
    // countdown.
    for (const int fps : {60, 30, 10}) {
        SCOPED_TRACE(fps);
        SaberController& saber = PlaceSaber();
        const float dt = 1.0f / static_cast<float>(fps);
        engine.input().QueueButton("Shoot", true);
        int activatedAt = 0, rechargeAt = 0;
        // One second more than the battery lasts bounds the loop, which normally ends at the first
        // recharging frame.
        for (int frame = 1; frame <= 31 * fps && !rechargeAt; ++frame) {
            engine.Step(dt);
            // Keeps only the first frame with effects; 0 means not yet, which works because frames
            // count from 1.
            if (!activatedAt && saber.isEffectsPlaying) activatedAt = frame;
            if (!saber.canShoot) rechargeAt = frame;
        }
        // Frame 121 at 60 frames per second, 61 at 30 and 21 at 10: the frame after the 2 seconds
        // are complete.
        EXPECT_EQ(activatedAt, 2 * fps + 1);
        // Frame 1800, 900 or 300: the very frame that completes the 30 seconds, with none added,
        // despite rounding in dt.
        EXPECT_EQ(rechargeAt, 30 * fps);
        // The button is let go and a frame run, so the next saber does not begin its life with the
        // button held.
        engine.input().QueueButton("Shoot", false);
        engine.Step(dt);
    }
}

}  // namespace
