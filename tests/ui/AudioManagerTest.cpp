/*
 * Drives AudioManager through real views and buttons and observes it in two ways: the sounds
 * recorded in the trace, and the volume of the music source. The fixture wires one manager to a
 * music source and two clips, with one view named Dojo and another that has only its category.
 * Showing the Dojo view fades the music out, hiding it fades the music back in, and the tests step
 * the engine to watch the fade.
 */
#include "ui/AudioManager.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

namespace {

using platform::GameObject;
constexpr float kDt = 1.0f / 60;

class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() {
        // Attached before anything can play, so the counts start from a complete record.
        trace.Attach();
        cue.name = "cue";
        click.name = "click";
        GameObject& music = engine.CreateObject("Music");
        bgm = &music.AddComponent<platform::AudioSource>();
        GameObject& o = engine.CreateObject("AudioManager");
        // Kept inactive while the component is added, so its source and clips are set before it
        // first becomes active.
        o.SetActive(false);
        o.AddComponent<platform::AudioSource>();
        auto& manager = o.AddComponent<AudioManager>();
        manager.bgmAudioSource = *bgm;
        manager.viewShowSound = &cue;
        manager.buttonClickSound = &click;
        o.SetActive(true);
        dojo.SetViewName("Dojo");
        dojo.SetCategory("Menu");
        dojo.StartHidden();
        other.SetCategory("Menu");
        other.StartHidden();
    }
    ~AudioManagerTest() override { trace.Detach(); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    std::size_t Count(const char* clip) const { return trace.Count("sound", {{"clip", clip}}); }

    // Members are destroyed in reverse order, so the trace, declared before the engine, outlives
    // it.
    platform::Trace trace;
    platform::Engine engine;
    platform::AudioClip cue, click;
    platform::AudioSource* bgm = nullptr;
    platform::UIView& dojo = engine.CreateObject("DojoView").AddComponent<platform::UIView>();
    platform::UIView& other =
        engine.CreateObject("WeaponSelection").AddComponent<platform::UIView>();
};

TEST_F(AudioManagerTest, TheDojoFadesTheMusicOutAndBackWithOneCueEach) {
    bgm->volume = 0.4f;  // whatever the scene set, leaving the dojo brings it to full
    dojo.Show();
    EXPECT_EQ(Count("cue"), 1u);
    // 30 steps of 1/60 s are half of the 1 s fade, so the volume must lie strictly between the
    // ends.
    Steps(30);
    EXPECT_GT(bgm->volume, 0.0f);
    EXPECT_LT(bgm->volume, 0.4f);
    Steps(30);
    EXPECT_FLOAT_EQ(bgm->volume, 0.0f) << "out over 1 s";

    dojo.Hide();
    EXPECT_EQ(Count("cue"), 2u);
    Steps(60);
    EXPECT_GT(bgm->volume, 0.0f) << "in over 2 s";
    EXPECT_LT(bgm->volume, 1.0f);
    Steps(60);
    EXPECT_FLOAT_EQ(bgm->volume, 1.0f);

    // Any other view plays the cue but leaves the music alone.
    other.Show();
    Steps(60);
    EXPECT_EQ(Count("cue"), 3u);
    EXPECT_FLOAT_EQ(bgm->volume, 1.0f);
}

TEST_F(AudioManagerTest, LeavingMidFadeTurnsTheFadeAroundFromTheCurrentVolume) {
    dojo.Show();
    Steps(30);
    const float mid = bgm->volume;
    dojo.Hide();
    // One step is enough to tell the direction: a fade-out still running alongside would pull the
    // volume down.
    Steps(1);
    EXPECT_GT(bgm->volume, mid) << "no jump, no fade-out left running";
    EXPECT_LT(bgm->volume, 1.0f);
    Steps(120);
    EXPECT_FLOAT_EQ(bgm->volume, 1.0f);
}

TEST_F(AudioManagerTest, InstantViewsAndDoubleOrLongClicksAreSilent) {
    // Instant changes must not start a fade either, so the volume is still 1 after 70 steps,
    // longer than a whole fade-out.
    dojo.Show(true);
    dojo.Hide(true);
    Steps(70);
    EXPECT_EQ(Count("cue"), 0u);
    EXPECT_FLOAT_EQ(bgm->volume, 1.0f);

    auto& button = engine.CreateObject("Ok").AddComponent<platform::UIButton>();
    button.DoubleClick();
    button.LongClick();
    EXPECT_EQ(Count("click"), 0u);
    button.Click();
    EXPECT_EQ(Count("click"), 1u);

    // Disabled, it hears nothing.
    AudioManager::instance()->SetEnabled(false);
    button.Click();
    other.Show();
    EXPECT_EQ(Count("click"), 1u);
    EXPECT_EQ(Count("cue"), 0u);
}

}  // namespace
