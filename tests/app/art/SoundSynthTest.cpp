/*
 * Checks the generated audio, first for the shipped catalogue's weapons and then for the user
 * interface. Clips are registered into a Resources store, looked up again by SoundSynth::Key, and
 * turned into samples with Realize before their loudness is measured. The hum, shot and reload
 * tests call the synth functions directly and read the returned samples without that step. Looping
 * clips are judged by the step across the seam, and the last test compares whole sample lists to
 * show what does and does not change a sound.
 */
#include "app/art/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/data/CatalogueLoader.h"
#include "platform/core/Resources.h"

namespace app {
namespace {

using platform::AudioClip;

// A failed load is recorded with EXPECT because gtest's ASSERT macros can't be used in a function
// that returns a value. The caller therefore carries on with whatever the catalogue holds.
Catalogue Shipped() {
    Catalogue c;
    EXPECT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    return c;
}

// Returns 0 for a clip with no samples, so the loudness checks below fail on a clip that was never
// realized.
float Peak(const AudioClip& clip) {
    float m = 0.0f;
    for (float s : clip.samples) m = std::max(m, std::abs(s));
    return m;
}

TEST(SoundSynthTest, EveryWeaponGetsItsClipsUnderItsOwnKey) {
    const Catalogue c = Shipped();
    platform::Resources resources;
    SoundSynth::AddAll(c, resources);

    struct Expect {
        std::string weapon;
        const char* kind;
        float seconds;  // < 0: any length
    };
    std::vector<Expect> expected;
    // Rifles and scifi guns share one record type, so one loop over the two list addresses covers
    // both families.
    for (const auto* list : {&c.rifles, &c.scifi})
        for (const auto& g : *list) {
            expected.push_back({g.name, "shot", g.sound.shot});
            expected.push_back({g.name, "reload", g.sound.reload});
            expected.push_back({g.name, "refill", g.sound.refill});
            expected.push_back({g.name, "drop", g.sound.drop});
        }
    for (const auto& s : c.sabers) {
        expected.push_back({s.name, "charge_up", s.sound.chargeUp});
        expected.push_back({s.name, "hum", s.sound.hum});
        expected.push_back({s.name, "charge_down", s.sound.chargeDown});
        expected.push_back({s.name, "activation", s.sound.activation});
        expected.push_back({s.name, "recharge", s.sound.recharge});
    }
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.weapon + "/" + e.kind);
        const AudioClip* clip = resources.Get<AudioClip>(SoundSynth::Key(e.weapon, e.kind));
        // The lines below dereference the clip, so a missing one ends the test here.
        ASSERT_NE(clip, nullptr);
        // The trace names the clip by kind; the weapon is in the registry key only.
        EXPECT_EQ(clip->name, e.kind);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->frequency, SoundSynth::kSampleRate);
        // Reload and recharge times are these lengths, so they must hold to the sample, and
        // before the clip is made: the headless runtime never makes it.
        EXPECT_NEAR(clip->length(), e.seconds, 0.5 / SoundSynth::kSampleRate + 1e-6);
        EXPECT_TRUE(clip->samples.empty()) << "made when first played, not when registered";
        // Realize fills the samples through a const pointer. It has to come after the check for
        // empty samples and before Peak, which would otherwise see nothing.
        clip->Realize();
        // Rounding a duration to whole samples moves it by at most half a sample, which is 0.5 /
        // kSampleRate seconds. The extra 1e-6 leaves room for float error.
        EXPECT_NEAR(clip->length(), e.seconds, 0.5 / SoundSynth::kSampleRate + 1e-6);
        EXPECT_GT(Peak(*clip), 0.3f) << "audible";
        EXPECT_LE(Peak(*clip), 1.0f) << "no clipping";
    }
}

TEST(SoundSynthTest, HumLoopsWithoutAJump) {
    // The loop binds a member of the temporary Catalogue, which keeps the whole Catalogue alive
    // until the loop ends. An accessor returning a reference would not extend its life this way
    // before C++23.
    for (const auto& saber : Shipped().sabers) {
        SCOPED_TRACE(saber.name);
        const AudioClip hum = SoundSynth::Hum(saber);
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < hum.samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(hum.samples[i] - hum.samples[i - 1]));
        // When the clip repeats, the first sample follows the last one. That step may be no larger
        // than the largest step inside the clip, with 1% to spare.
        const float wrap = std::abs(hum.samples.front() - hum.samples.back());
        EXPECT_LE(wrap, largestStep * 1.01f);
    }
}

TEST(SoundSynthTest, TheUiClipsAreAudibleUnclippedAndTheMusicLoopsWithoutAJump) {
    platform::Resources resources;
    SoundSynth::AddUi(resources);
    for (const char* kind : {"view", "click", "music"}) {
        SCOPED_TRACE(kind);
        const AudioClip* clip = resources.Get<AudioClip>(SoundSynth::Key("ui", kind));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, kind) << "the trace shows the kind";
        clip->Realize();
        EXPECT_GT(Peak(*clip), 0.01f);
        EXPECT_LE(Peak(*clip), 1.0f);
    }
    // Each ear of the music meets itself at the loop's seam.
    const AudioClip& music = *resources.Get<AudioClip>(SoundSynth::Key("ui", "music"));
    // The samples are interleaved: frame i of channel c sits at i * ch + c, so with two channels
    // frame 3 of the second one is index 7. They are present here because the loop above has
    // realized the music clip.
    const auto ch = static_cast<std::size_t>(music.channels);
    const std::size_t n = music.samples.size() / ch;
    EXPECT_EQ(ch, 2u) << "the bed is wide";
    for (std::size_t c = 0; c < ch; ++c) {
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < n; ++i)
            largestStep = std::max(
                largestStep, std::abs(music.samples[i * ch + c] - music.samples[(i - 1) * ch + c]));
        EXPECT_LE(std::abs(music.samples[c] - music.samples[(n - 1) * ch + c]),
                  largestStep * 1.01f);
    }
}

TEST(SoundSynthTest, SameRecordSameSoundOtherFamilyOtherSound) {
    const Catalogue c = Shipped();
    const Catalogue::Gun& gun = c.rifles.at(0);
    // Two separate calls must agree sample for sample, so whatever noise goes into a shot has to
    // be repeatable.
    EXPECT_EQ(SoundSynth::Shot(gun, Catalogue::Family::Rifle).samples,
              SoundSynth::Shot(gun, Catalogue::Family::Rifle).samples);
    EXPECT_NE(SoundSynth::Shot(gun, Catalogue::Family::Rifle).samples,
              SoundSynth::Shot(gun, Catalogue::Family::Scifi).samples);
    EXPECT_NE(SoundSynth::Reload(gun, Catalogue::Family::Rifle).samples,
              SoundSynth::Reload(gun, Catalogue::Family::Scifi).samples);

    // The weapon's own numbers shape its voice.
    Catalogue::Gun deeper = gun;
    // The copy differs from the gun in this one number, so a changed shot can come from nothing
    // else.
    deeper.sound.baseFrequency *= 0.5f;
    EXPECT_NE(SoundSynth::Shot(gun, Catalogue::Family::Rifle).samples,
              SoundSynth::Shot(deeper, Catalogue::Family::Rifle).samples);
}

}  // namespace
}  // namespace app
