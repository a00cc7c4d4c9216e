/*
 * Drives a gun with button presses, shake events and elapsed time, and judges it mostly by the
 * trace it leaves. Sounds, counter texts, torch switches, vibrations, camera shakes and particle
 * starts are records with a frame and a time, and the tests compare their order, gaps and number;
 * a shot is dated by its "shot" sound. The fire mode and the feedback switches are static members
 * of GameManager, which the tests set directly. Where a loop places several guns and counts
 * records, it clears the trace once the new gun is in place, so that only that round counts.
 */
#include "weapons/WeaponController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "weapons/GunFixture.h"

namespace {

using platform::TraceRecord;

// Absorbs rounding in sums and differences of times, yet is far too small to hide a delay of one
// frame.
constexpr double kEps = 1e-6;

class WeaponControllerTest : public GunFixture {
  protected:
    std::vector<double> ShotTimes() const {
        std::vector<double> out;
        for (const TraceRecord* r : Sounds("shot")) out.push_back(r->t);
        return out;
    }
    // Collects every text the counter was given since the trace was last cleared, so one that is
    // soon replaced is not missed.
    std::vector<std::string> CounterTexts() const {
        std::vector<std::string> out;
        for (const TraceRecord* r : trace.Select("text", {{"object", "BulletInfo"}}))
            out.push_back(r->Str("text"));
        return out;
    }
    // The trace keeps the state as a number, where anything but zero means on.
    std::vector<const TraceRecord*> TorchSwitches(bool on) const {
        std::vector<const TraceRecord*> out;
        for (const TraceRecord* r : trace.Select("torch"))
            if ((r->Num("on") != 0) == on) out.push_back(r);
        return out;
    }
};

TEST_F(WeaponControllerTest, AutoFiresTheMagazineThenReloadsForTheClipsLength) {
    PlaceGun();
    EXPECT_EQ(counter->text(), "x30");
    Hold();
    // The guard bounds the loop, so a gun that stops firing fails the next assertion instead of
    // hanging the test.
    for (int guard = 0; ShotCount() < 30 && guard < 40 * 70; ++guard) Step();
    ASSERT_EQ(ShotCount(), 30u);

    // The pause is a wait after the shot: the next shot comes in the frame after it ends.
    const std::vector<double> shots = ShotTimes();
    // The pause can only end on a frame, so a gap may run up to one frame over 1 s but never under
    // it.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], 1.0 - kEps) << "shot " << i;
        EXPECT_LE(shots[i] - shots[i - 1], 1.0 + kDt + kEps) << "shot " << i;
    }
    EXPECT_EQ(counter->text(), "xReloading...");
    const auto reloads = Sounds("reload");
    ASSERT_EQ(reloads.size(), 1u);
    // The reload begins in the very frame of the last shot, without waiting out the usual pause.
    EXPECT_EQ(reloads[0]->frame, Sounds("shot").back()->frame);

    // Stops one frame short of the clip's length, so the next Step alone must bring the full
    // magazine back.
    RunFor(kReloadSeconds - kDt);
    EXPECT_EQ(ShotCount(), 30u);
    EXPECT_EQ(counter->text(), "xReloading...");
    Step();
    EXPECT_EQ(counter->text(), "x30");
    EXPECT_NEAR(trace.Select("text", {{"object", "BulletInfo"}}).back()->t - shots.back(),
                kReloadSeconds, kEps);
    // The button is still held, so firing resumes one frame after the counter is refilled.
    Step();
    EXPECT_EQ(ShotCount(), 31u);

    // The whole history, 33 texts: x30 down to x1, the reload text, then x30 and x29. The
    // thirtieth shot shows the reload text at once, so x0 never appears.
    std::vector<std::string> expected;
    for (int n = 30; n >= 1; --n) expected.push_back("x" + std::to_string(n));
    expected.push_back("xReloading...");
    expected.push_back("x30");
    expected.push_back("x29");
    EXPECT_EQ(CounterTexts(), expected);
}

TEST_F(WeaponControllerTest, AShotRunsItsStepsInOrder) {
    GameManager::selectedFireMode = FireMode::Single;
    PlaceGun();
    // Drops the records of placing the gun, leaving those of the shot.
    trace.Clear();
    Hold();
    Step();
    Release();
    const int frame = Sounds("shot").at(0)->frame;
    std::vector<std::string> steps;
    for (const TraceRecord& r : trace.Records()) {
        // Only the shot's own frame is compared, which leaves out later effects such as the torch
        // going off or the delayed sounds.
        if (r.frame != frame) continue;
        if (r.ev == "text") steps.push_back("text " + r.Str("text"));
        if (r.ev == "torch") steps.push_back(r.Num("on") != 0 ? "torch on" : "torch off");
        if (r.ev == "vibrate") steps.push_back("vibrate " + std::to_string(int(r.Num("ms"))));
        if (r.ev == "shake") steps.push_back("shake " + r.Str("preset"));
        if (r.ev == "particle") steps.push_back("play " + r.Str("object"));
        if (r.ev == "sound") steps.push_back("sound " + r.Str("clip"));
    }
    // The counter has already dropped to 29 before any feedback starts, and the sound comes last.
    // Moving a step inside the shot changes this list even if the player would notice nothing.
    const std::vector<std::string> expected = {"text x29",
                                               "torch on",
                                               "vibrate 200",
                                               "shake rifle",
                                               "play Projectile(Clone)",
                                               "play MuzzleFlash(Clone)",
                                               "play Shell(Clone)",
                                               "sound shot"};
    EXPECT_EQ(steps, expected);
}

TEST_F(WeaponControllerTest, MissingOptionalPiecesAreSkippedAndTheRestOfTheShotRuns) {
    GameManager::selectedFireMode = FireMode::Single;
    using Tune = std::function<void(WeaponController&)>;
    // tune changes the gun as it is placed; plays and sounds are the records then expected, in
    // order.
    struct Case {
        const char* name;
        Tune tune;
        std::vector<std::string> plays;
        std::vector<std::string> sounds;
    };
    const std::vector<std::string> allPlays = {"Projectile(Clone)", "MuzzleFlash(Clone)",
                                               "Shell(Clone)"};
    const std::vector<std::string> allSounds = {"shot", "refill", "drop"};
    // Without the muzzle location both the projectile and the muzzle flash are skipped, since both
    // depend on it; without the ejector only the shell is. The refill and drop sounds do not
    // depend on each other.
    const Case cases[] = {
        {"complete", [](WeaponController&) {}, allPlays, allSounds},
        {"no projectile",
         [](WeaponController& g) { g.projectilePrefab = nullptr; },
         {"MuzzleFlash(Clone)", "Shell(Clone)"},
         allSounds},
        {"no muzzle flash",
         [](WeaponController& g) { g.muzzleFlashPrefab = nullptr; },
         {"Projectile(Clone)", "Shell(Clone)"},
         allSounds},
        {"no shell",
         [](WeaponController& g) { g.shellEjectionPrefab = nullptr; },
         {"Projectile(Clone)", "MuzzleFlash(Clone)"},
         allSounds},
        {"no muzzle location",
         [](WeaponController& g) { g.muzzleLocation = {}; },
         {"Shell(Clone)"},
         allSounds},
        {"no shell ejector",
         [](WeaponController& g) { g.shellEjectorLocation = {}; },
         {"Projectile(Clone)", "MuzzleFlash(Clone)"},
         allSounds},
        {"no refill",
         [](WeaponController& g) { g.refillSound = nullptr; },
         allPlays,
         {"shot", "drop"}},
        {"no bullet drop",
         [](WeaponController& g) { g.bulletDropSound = nullptr; },
         allPlays,
         {"shot", "refill"}},
        {"every optional piece missing",
         [](WeaponController& g) {
             g.projectilePrefab = g.muzzleFlashPrefab = g.shellEjectionPrefab = nullptr;
             g.muzzleLocation = {};
             g.shellEjectorLocation = {};
             g.refillSound = g.bulletDropSound = nullptr;
         },
         {},
         {"shot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceGun(c.tune);
        trace.Clear();
        Press();
        // Long enough for both delayed sounds, due 0.35 s and 0.75 s after the shot.
        RunFor(1.0f);
        std::vector<std::string> plays, sounds;
        for (const TraceRecord* r : trace.Select("particle", {{"action", "play"}}))
            plays.push_back(r->Str("object"));
        for (const TraceRecord* r : trace.Select("sound")) sounds.push_back(r->Str("clip"));
        EXPECT_EQ(plays, c.plays);
        EXPECT_EQ(sounds, c.sounds);
        // A missing piece must not cut the shot short: the bullet is still spent and the camera
        // still shakes, even with every optional piece gone.
        EXPECT_EQ(counter->text(), "x29");
        EXPECT_EQ(trace.Count("shake", {{"preset", "rifle"}}), 1u);
        // Brings the round to about 1.5 s, past the 1 s pause, before the next gun is placed.
        RunFor(0.5f);
    }
}

TEST_F(WeaponControllerTest, TheEndOfAReloadDarkensTheTorchOnlyWhileTheSwitchIsOn) {
    GameManager::selectedFireMode = FireMode::Single;
    for (const bool flash : {true, false}) {
        SCOPED_TRACE(flash);
        GameManager::isFlashEnabled = flash;
        WeaponController& gun = PlaceGun();
        // With a single bullet left, the next shot also starts the reload.
        gun.SetBulletsRemaining(1);
        Press();
        RunFor(0.5f);  // past the shot's own torch-off call
        // The torch is dark by now, so the call shows on the bridge, not on the device.
        int callsInLastFrame = -1;
        for (int guard = 0; counter->text() != "x30" && guard < 400; ++guard) {
            // Overwritten on each pass, so after the loop it holds the calls of the frame in which
            // the counter returned to x30. The starting -1 matches neither expected value, should
            // the loop never run.
            const int before = bridge.staticCalls();
            Step();
            callsInLastFrame = bridge.staticCalls() - before;
        }
        ASSERT_EQ(counter->text(), "x30");
        EXPECT_EQ(callsInLastFrame, flash ? 1 : 0);
        EXPECT_TRUE(gun.canShoot);
    }
}

// The fire mode is a static of GameManager: the gun still reads it when the scene has none.
TEST_F(WeaponControllerTest, WithoutAGameManagerTheGunFollowsTheStaticFireMode) {
    PlaceGun();
    // Destroyed at once rather than at the end of a frame, so instance() is already null on the
    // next line.
    engine.DestroyImmediate(gameManager->gameObject());
    ASSERT_EQ(GameManager::instance(), nullptr);
    GameManager::selectedFireMode = FireMode::Shake;
    // Holding the button must only bring up the hint in this mode; the shot has to come from the
    // shake further down.
    Hold();
    RunFor(2.5f);
    EXPECT_EQ(ShotCount(), 0u);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    Release();
    Step();
    Shake();
    EXPECT_EQ(ShotCount(), 1u);
}

TEST_F(WeaponControllerTest, BurstFiresUpToThreeShotsPerPressAndEndsEarlyOnAnEmptyMagazine) {
    GameManager::selectedFireMode = FireMode::Burst;
    struct Case {
        int bullets;
        std::size_t shots;
        bool reloads;
    };
    // A burst is three shots or what is left in the magazine: 30 bullets give 3 shots and no
    // reload, 2 give 2 and a reload, 1 gives 1 and a reload.
    for (const Case c : {Case{30, 3, false}, Case{2, 2, true}, Case{1, 1, true}}) {
        SCOPED_TRACE(c.bullets);
        WeaponController& gun = PlaceGun();
        gun.SetBulletsRemaining(c.bullets);
        trace.Clear();
        // Held throughout: one press is one burst.
        Hold();
        // Covers the burst and any reload, with time to spare for a fourth shot to show up if the
        // held button wrongly started one.
        RunFor(6.0f);
        const std::vector<double> shots = ShotTimes();
        // An assertion rather than an expectation, because the lines below rely on the shots being
        // there.
        ASSERT_EQ(shots.size(), c.shots);
        for (std::size_t i = 1; i < shots.size(); ++i)
            EXPECT_NEAR(shots[i] - shots[i - 1], gun.fireRate, kEps);
        const auto reloads = Sounds("reload");
        ASSERT_EQ(reloads.size(), c.reloads ? 1u : 0u);
        if (c.reloads) {
            EXPECT_EQ(reloads[0]->frame, Sounds("shot").back()->frame);
        }

        Release();
        // The release needs a frame of its own, so that the next press is seen as a new one.
        Step();
        Press();
        // The new press fires its first shot right away, also after a reload.
        EXPECT_EQ(ShotCount(), c.shots + 1);
        Release();
        // Gives the burst begun by that press time to end before the next round.
        RunFor(4.0f);
    }
}

TEST_F(WeaponControllerTest, SingleLosesPressesDuringThePause) {
    GameManager::selectedFireMode = FireMode::Single;
    PlaceGun();
    Press();
    EXPECT_EQ(ShotCount(), 1u);
    RunFor(0.5f);
    Hold();  // during the pause, and held past it
    // The button is down from 0.5 s to 2 s, well past the end of the pause at 1 s. Still no shot:
    // the press was lost, not stored, and holding is not a new press.
    RunFor(1.5f);
    EXPECT_EQ(ShotCount(), 1u);
    Release();
    Step();
    Press();
    EXPECT_EQ(ShotCount(), 2u);
}

TEST_F(WeaponControllerTest, ShakeModeFiresOnlyFromTheShakeEventWhenTheGateIsOpen) {
    GameManager::selectedFireMode = FireMode::Shake;
    WeaponController& gun = PlaceGun();

    Hold();
    Step(10);
    Release();
    Step();
    Hold();
    Step(10);
    Release();
    Step();
    EXPECT_EQ(ShotCount(), 0u);
    // Two separate presses, but the gesture animation starts only once.
    EXPECT_EQ(trace.Count("animator", {{"state", "Show Shake Gesture"}}), 1u);

    Shake();
    EXPECT_EQ(ShotCount(), 1u);
    Shake();  // during the pause
    EXPECT_EQ(ShotCount(), 1u);
    // Outlasts the 1 s pause, so the next shake finds the gun ready.
    RunFor(1.1f);

    gun.SetBulletsRemaining(1);
    Shake();
    EXPECT_EQ(ShotCount(), 2u);
    EXPECT_EQ(Sounds("reload").size(), 1u);
    Shake();  // during the reload
    // After the reload the count is still 2, so the shake made during it was dropped and not saved
    // for later.
    RunFor(kReloadSeconds + 0.1f);
    EXPECT_EQ(ShotCount(), 2u);
    Shake();
    EXPECT_EQ(ShotCount(), 3u);
    // Waits out the pause first; otherwise the shake below could be ignored because of the pause
    // and not because of the mode.
    RunFor(1.1f);

    GameManager::selectedFireMode = FireMode::Auto;
    Shake();
    EXPECT_EQ(ShotCount(), 3u);

    GameManager::selectedFireMode = FireMode::Shake;
    gun.SetEnabled(false);
    // Disabling the gun removes its handler from the static event, and the gun was the only
    // subscriber. Enabling it again must subscribe it anew, as the fourth shot shows.
    EXPECT_EQ(ShakeDetector::SubscriberCount(), 0u);
    Shake();
    EXPECT_EQ(ShotCount(), 3u);
    gun.SetEnabled(true);
    Shake();
    EXPECT_EQ(ShotCount(), 4u);
}

TEST_F(WeaponControllerTest, TorchGoesOffInRealTimeWhateverTheTimeScale) {
    // At scale 0 game time stands still, so a torch timed by it would never go dark.
    for (const float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        PlaceGun();
        trace.Clear();
        engine.time().timeScale = scale;
        Press();
        RunFor(0.5f);
        // Back to normal before the checks and the closing run, so that the next round does not
        // begin with slowed or stopped time.
        engine.time().timeScale = 1.0f;

        const auto ons = TorchSwitches(true);
        const auto offs = TorchSwitches(false);
        ASSERT_EQ(ons.size(), 1u);
        ASSERT_EQ(offs.size(), 1u);
        EXPECT_EQ(ons[0]->frame, Sounds("shot")[0]->frame);
        // A delayed call counts from the frame after the one that made it: it fires in the
        // first frame at or past its delay.
        const double lit = offs[0]->t - ons[0]->t;
        EXPECT_GE(lit, gameManager->flashDuration - kEps);
        EXPECT_LE(lit, gameManager->flashDuration + kDt + kEps);
        RunFor(kReloadSeconds * 2);
    }
}

TEST_F(WeaponControllerTest, AnEarlierShotsTorchOffDarkensTheTorchDuringTheNextShotsDelay) {
    // At 0.1 s between shots, the first shot's switch-off falls between the second shot and the
    // third.
    PlaceGun([](WeaponController& gun) { gun.fireRate = 0.1f; });
    Hold();
    RunFor(0.3f);
    Release();
    const std::vector<double> shots = ShotTimes();
    ASSERT_GE(shots.size(), 3u);
    const auto offs = TorchSwitches(false);
    ASSERT_FALSE(offs.empty());
    EXPECT_GT(offs[0]->t, shots[1]);
    // Sooner than the second shot's own delay would allow, so this switch-off belongs to the first
    // shot: a new shot does not cancel or extend the one already pending.
    EXPECT_LT(offs[0]->t, shots[1] + gameManager->flashDuration);
    EXPECT_LT(offs[0]->t, shots[2]);
    // The third shot lights it again.
    EXPECT_GE(TorchSwitches(true).size(), 2u);
}

TEST_F(WeaponControllerTest, FeedbackFollowsTheSwitches) {
    GameManager::selectedFireMode = FireMode::Single;
    struct Case {
        bool flash, vibration, screenFlash, gunFlashesScreen;
        std::size_t torchOns, vibrations;
        bool overlayFlashes;
    };
    // The overlay flashes only if both the game's switch and the gun's own flag are on; the third
    // row has both, the first and last have one each.
    const Case cases[] = {
        {true, true, false, true, 1, 1, false},  // the defaults: no screen flash
        {false, false, false, true, 0, 0, false},
        {true, true, true, true, 1, 1, true},
        {true, false, true, false, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.flash << c.vibration << c.screenFlash << c.gunFlashesScreen);
        GameManager::isFlashEnabled = c.flash;
        GameManager::isVibrationEnabled = c.vibration;
        GameManager::isScreenFlashEnabled = c.screenFlash;
        PlaceGun([&](WeaponController& gun) { gun.flashScreen = c.gunFlashesScreen; });
        trace.Clear();
        Hold();
        float brightest = 0.0f;
        // The flash is brief, so the highest alpha over 20 frames is kept; reading it once at the
        // end could miss it.
        for (int i = 0; i < 20; ++i) {
            Step();
            Release();
            brightest = std::max(brightest, overlay->color.a);
        }
        EXPECT_EQ(ShotCount(), 1u);
        EXPECT_EQ(TorchSwitches(true).size(), c.torchOns);
        const auto vibrations = trace.Select("vibrate");
        ASSERT_EQ(vibrations.size(), c.vibrations);
        if (!vibrations.empty()) {
            EXPECT_EQ(vibrations[0]->Num("ms"), 200);
        }
        EXPECT_EQ(brightest > 0.0f, c.overlayFlashes);
        // Camera shake and the three particle effects have no switch here and must appear in every
        // row.
        EXPECT_EQ(trace.Count("shake", {{"preset", "rifle"}}), 1u);
        EXPECT_EQ(trace.Count("particle", {{"action", "play"}}), 3u);
        RunFor(1.5f);
    }
}

TEST_F(WeaponControllerTest, EachShotPlaysAtTheInitialPitchPlusAtMostTheVariation) {
    for (const float variation : {0.0f, 0.1f, 0.5f}) {
        SCOPED_TRACE(variation);
        PlaceGun([&](WeaponController& gun) {
            gun.pitchVariation = variation;
            // A short pause gives enough shots in one second to judge the spread of the pitch.
            gun.fireRate = 1.0f / 16;
        });
        trace.Clear();
        Hold();
        RunFor(1.0f);
        Release();
        const auto shots = Sounds("shot");
        ASSERT_GE(shots.size(), 10u);
        // Start values beyond any real pitch, so the first shot replaces both.
        double low = 1e9, high = -1e9;
        for (const TraceRecord* r : shots) {
            low = std::min(low, r->Num("pitch"));
            high = std::max(high, r->Num("pitch"));
            EXPECT_NEAR(r->Num("volume"), 1.0, kEps);
        }
        // Each shot must vary from the initial pitch, not from the shot before, or the pitch would
        // drift out of these bounds over the series.
        EXPECT_GE(low, kInitialPitch - variation - kEps);
        EXPECT_LE(high, kInitialPitch + variation + kEps);
        if (variation == 0.0f) {
            EXPECT_FLOAT_EQ(static_cast<float>(low), kInitialPitch);
        } else {
            // With variation 0.1 the pitches may spread over 0.2, and more than 0.05 is asked for.
            EXPECT_GT(high - low, variation * 0.5);  // really drawn, not fixed
        }
        RunFor(kReloadSeconds + 1.0f);
    }
}

TEST_F(WeaponControllerTest, DelayedSoundsPlayInRealTimeUnlessTheSourceIsOffWhenDue) {
    GameManager::selectedFireMode = FireMode::Single;
    struct Case {
        float disableAt;  // seconds after the shot; negative: never
        bool refill, drop;
    };
    // Refill is due at 0.35 s and drop at 0.75 s. Switched off at 0.2 s the source misses both, at
    // 0.5 s only the drop. It was on when the shot was fired, so what counts is its state when the
    // sound is due.
    for (const Case c :
         {Case{-1.0f, true, true}, Case{0.2f, false, false}, Case{0.5f, true, false}}) {
        SCOPED_TRACE(c.disableAt);
        WeaponController& gun = PlaceGun();
        trace.Clear();
        // At half speed a refill timed by the game clock would come 0.7 s after the shot instead
        // of 0.35 s, far outside the one-frame tolerance below.
        engine.time().timeScale = 0.5f;  // real time, not game time
        Hold();
        Step();
        Release();
        const double shot = Sounds("shot").at(0)->t;
        if (c.disableAt >= 0.0f) {
            RunFor(c.disableAt);
            gun.audioSource->SetEnabled(false);
        }
        RunFor(1.0f);
        engine.time().timeScale = 1.0f;

        struct Expect {
            const char* clip;
            bool played;
            double delay, volume;
        };
        for (const Expect e :
             {Expect{"refill", c.refill, 0.35, 1.0}, Expect{"drop", c.drop, 0.75, 0.075}}) {
            SCOPED_TRACE(e.clip);
            const auto played = Sounds(e.clip);
            ASSERT_EQ(played.size(), e.played ? 1u : 0u);
            // No record to look at when the sound was rightly skipped.
            if (!e.played) continue;
            EXPECT_NEAR(played[0]->t - shot, e.delay, kDt + kEps);
            EXPECT_NEAR(played[0]->Num("volume"), e.volume, kEps);
        }
        gun.audioSource->SetEnabled(true);
    }
}

TEST_F(WeaponControllerTest, ColourChangesReachProjectileAndMuzzleFlashButNotTheShell) {
    WeaponController& gun = PlaceGun();
    ASSERT_TRUE(gun.projectile && gun.muzzleFlash && gun.shellEjection);
    platform::ParticleSystem* trail =
        gun.projectile->gameObject().FindChild("Trail")->GetComponent<platform::ParticleSystem>();
    // These are copies, so the colour change below leaves them as they were for comparison after
    // the reset.
    const auto projectile = gun.projectile->startColor;
    const auto trailColor = trail->startColor;
    const auto muzzle = gun.muzzleFlash->startColor;
    const auto shell = gun.shellEjection->startColor;

    const platform::Color green{0, 1, 0, 1};
    gun.ChangeEffectsColor(green);
    EXPECT_EQ(gun.projectile->startColor, platform::MinMaxGradient::FromColor(green));
    // The trail is a child of the projectile, so the change has to go down the hierarchy and not
    // stop at the main system.
    EXPECT_EQ(trail->startColor, platform::MinMaxGradient::FromColor(green));
    EXPECT_EQ(gun.muzzleFlash->startColor, platform::MinMaxGradient::FromColor(green));
    EXPECT_EQ(gun.shellEjection->startColor, shell);

    gun.ResetEffectsColor();
    // The reset must bring back each system's own gradient, not one colour for all.
    EXPECT_EQ(gun.projectile->startColor, projectile);
    EXPECT_EQ(trail->startColor, trailColor);
    EXPECT_EQ(gun.muzzleFlash->startColor, muzzle);
}

// Leaving the dojo stops the gun's routines; coming back must not find the gate shut for good.
TEST_F(WeaponControllerTest, APauseOrReloadCutShortByLeavingTheDojoIsFinishedOnReturn) {
    GameManager::selectedFireMode = FireMode::Single;
    WeaponController& gun = PlaceGun();
    Press();
    RunFor(0.5f);
    // Switched off halfway through the 1 s pause. The press after the return fires at once, so the
    // interrupted pause counts as over.
    dojoObject->SetActive(false);
    dojoObject->SetActive(true);
    Press();
    EXPECT_EQ(ShotCount(), 2u);
    RunFor(1.5f);

    gun.SetBulletsRemaining(1);
    Press();
    EXPECT_EQ(Sounds("reload").size(), 1u);
    RunFor(0.5f);
    dojoObject->SetActive(false);
    dojoObject->SetActive(true);
    // A reload cut short is not treated as done: it starts over on return, with its sound. The
    // press that follows is ignored, and the magazine is full only after another whole reload.
    EXPECT_EQ(Sounds("reload").size(), 2u);
    Press();
    EXPECT_EQ(ShotCount(), 3u);
    RunFor(kReloadSeconds);
    EXPECT_EQ(counter->text(), "x30");
    Press();
    EXPECT_EQ(ShotCount(), 4u);
}

TEST_F(WeaponControllerTest, AFailingTorchIsLoggedAndTheGunKeepsFiring) {
    bridge.SetActivityAvailable(false);
    PlaceGun();
    Hold();
    RunFor(2.5f);
    // Shots at about 0, 1 and 2 s, the same pace as with a working torch.
    EXPECT_EQ(ShotCount(), 3u);
    EXPECT_FALSE(torch.isOn());
    const auto errors = trace.Select("log", {{"level", "error"}});
    ASSERT_FALSE(errors.empty());
    // rfind with position 0 can only match at the start, so this tests the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(errors[0]->Str("msg").rfind("Torch call failed", 0), 0u);
    EXPECT_EQ(bridge.liveHandles(), 1);  // the plugin's class handle only
}

}  // namespace
