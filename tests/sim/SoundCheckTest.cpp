#include "sim/SoundCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/data/CatalogueLoader.h"

namespace app {
namespace {

using platform::AudioRoom;

Catalogue Shipped() {
    Catalogue c;
    EXPECT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    return c;
}

platform::AudioClip Tone(float hz) {
    platform::AudioClip c;
    c.name = "tone";
    c.frequency = SoundCheck::kRate;
    for (int i = 0; i < SoundCheck::kRate / 2; ++i)
        c.samples.push_back(
            0.5f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / SoundCheck::kRate));
    return c;
}

// The measures on sounds whose answers are known: a low tone has no energy above 1 kHz, a
// high one all of it; a dry sound in the middle is mono, and two tones an octave apart have
// spectra far apart.
TEST(SoundCheckTest, MeasuresKnownSounds) {
    const platform::AudioClip low = Tone(200.0f), high = Tone(4000.0f);
    const SoundCheck::Figures lowF = SoundCheck::Measure(SoundCheck::Play({{.clip = &low}}));
    const SoundCheck::Figures highF = SoundCheck::Measure(SoundCheck::Play({{.clip = &high}}));
    EXPECT_LT(lowF.highShare, 0.01);
    EXPECT_GT(highF.highShare, 0.99);
    EXPECT_NEAR(lowF.correlation, 1.0, 1e-9);
    // 0.5 in the middle: cos 45 and the mixer's headroom.
    EXPECT_NEAR(lowF.peakDb, 20.0 * std::log10(0.5 * std::sqrt(0.5) * 0.9), 0.1);
    EXPECT_GT(SoundCheck::Distance(lowF, highF), 20.0);
    EXPECT_NEAR(SoundCheck::Distance(lowF, lowF), 0.0, 1e-9);
    EXPECT_LT(lowF.decaySeconds, 0.5);
}

// Every catalogue gun's shot as its dojo plays it, in each of the dojo's rooms: a crack that
// starts at once and carries most of the energy above 1 kHz, a peak a few dB under full scale
// that the limiter leaves alone, a tail of 0.4 to 1.2 s, and two ears that differ.
TEST(SoundCheckTest, EveryShotIsInItsRangesInEveryRoom) {
    const Catalogue catalogue = Shipped();
    for (const SoundCheck::Weapon& w : SoundCheck::Weapons(catalogue)) {
        if (w.family == Catalogue::Family::Saber) continue;
        for (AudioRoom room : {AudioRoom::Hall, AudioRoom::Bamboo, AudioRoom::Range}) {
            SCOPED_TRACE(w.name + " in the " + platform::AudioRooms::Name(room));
            const SoundCheck::Render r = SoundCheck::Play({SoundCheck::TakeOf(w, room)});
            const SoundCheck::Figures f = SoundCheck::Measure(r);
            EXPECT_GE(f.peakDb, -6.0);
            EXPECT_LE(f.peakDb, -1.0);
            EXPECT_EQ(r.limitedFrames, 0u);
            EXPECT_GT(f.highShare, 0.5);
            EXPECT_LT(f.onsetMs, 2.0);
            EXPECT_GE(f.decaySeconds, 0.4);
            EXPECT_LE(f.decaySeconds, 1.2);
            EXPECT_LT(f.correlation, 0.95);
        }
    }
}

// No two weapons sound alike: each one's spectrum stands apart from every other's, and a
// saber's hum rings on in its room after it stops.
TEST(SoundCheckTest, EveryWeaponSoundsItsOwnAndHumsRingOut) {
    const std::vector<SoundCheck::Weapon> all = SoundCheck::Weapons(Shipped());
    for (std::size_t a = 0; a < all.size(); ++a) {
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            SCOPED_TRACE(all[a].name + " and " + all[b].name);
            EXPECT_GT(SoundCheck::Distance(all[a].figures, all[b].figures), 1.5);
        }
        if (all[a].family != Catalogue::Family::Saber) continue;
        SCOPED_TRACE(all[a].name);
        EXPECT_LE(all[a].figures.peakDb, -6.0) << "a hum stays under the shots";
        EXPECT_EQ(all[a].render.limitedFrames, 0u);
        EXPECT_GE(all[a].figures.decaySeconds, 0.2);
        EXPECT_LT(all[a].figures.correlation, 0.95);
    }
}

// The menu's music, bed and sets together, sits about 12 dB under the loudest shot and is never
// limited.
TEST(SoundCheckTest, MusicSitsUnderTheShots) {
    double shot = -300.0;
    for (const SoundCheck::Weapon& w : SoundCheck::Weapons(Shipped()))
        if (w.family != Catalogue::Family::Saber) shot = std::max(shot, w.figures.loudestDb);
    const SoundCheck::Music music = SoundCheck::MenuMusic();
    EXPECT_GE(shot - music.figures.loudestDb, 9.0);
    EXPECT_LE(shot - music.figures.loudestDb, 15.0);
    EXPECT_LT(music.figures.peakDb, -12.0);
    EXPECT_EQ(music.render.limitedFrames, 0u);
}

// The loading screen's music leads into the menus' at about the same level: the mean power
// of each, taken over the frames that sound.
TEST(SoundCheckTest, TheLoadingMusicIsAsLoudAsTheMenus) {
    auto meanDb = [](const SoundCheck::Render& r) {
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t i = 0; i + 1 < r.stereo.size(); i += 2) {
            const double e = r.stereo[i] * r.stereo[i] + r.stereo[i + 1] * r.stereo[i + 1];
            if (e < 1e-10) continue;
            sum += e;
            ++n;
        }
        return n ? 10.0 * std::log10(sum / n) : -300.0;
    };
    const SoundCheck::Music menu = SoundCheck::MenuMusic();
    const SoundCheck::Music loading = SoundCheck::LoadingMusic();
    EXPECT_NEAR(meanDb(loading.render), meanDb(menu.render), 3.0);
    EXPECT_LT(loading.figures.peakDb, -12.0);
    EXPECT_EQ(loading.render.limitedFrames, 0u);
}

}  // namespace
}  // namespace app
