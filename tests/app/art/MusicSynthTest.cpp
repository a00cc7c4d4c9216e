/*
 * Checks the generated music by its samples: single bars for each chord and layer listed, then
 * two-bar loops, for length, loudness and a smooth join.
 */
#include "app/art/MusicSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// The largest sample by absolute value, or 0 for a clip without samples.
float Peak(const platform::AudioClip& c) {
    float m = 0.0f;
    for (float s : c.samples) m = std::max(m, std::abs(s));
    return m;
}

TEST(MusicSynthTest, EveryBarIsAudibleBoundedAndRingsPastTheBar) {
    using M = MusicSynth;
    for (auto chord : {M::Chord::Am, M::Chord::F, M::Chord::C, M::Chord::G})
        for (auto layer : {M::Layer::Pad, M::Layer::Bass, M::Layer::Arpeggio, M::Layer::Melody,
                           M::Layer::Melody2, M::Layer::Bell, M::Layer::Drums}) {
            const platform::AudioClip c = M::Bar(chord, layer);
            SCOPED_TRACE(c.name);
            EXPECT_GT(c.length(), M::kBar);
            // The director registers each bar before it is made: name and length must hold.
            EXPECT_EQ(c.name, M::BarName(chord, layer));
            // Seconds times the sample rate need not be whole, so the length is rounded to the
            // nearest frame.
            EXPECT_EQ(c.sampleFrames(), std::lround(M::BarSeconds(layer) * M::kSampleRate));
            EXPECT_GT(Peak(c), 0.01f);
            EXPECT_LE(Peak(c), 0.5f);
            for (float s : c.samples) ASSERT_TRUE(std::isfinite(s));
        }
    EXPECT_EQ(M::Bar(M::Chord::F, M::Layer::Bass).name, "F/bass");
}

TEST(MusicSynthTest, LoopsMeetThemselvesWithoutAJump) {
    for (const platform::AudioClip& c :
         {MusicSynth::Overworld(1), MusicSynth::Overworld(2), MusicSynth::Ambient("BG_Z1")}) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.length(), 2 * MusicSynth::kBar);
        float step = 0.0f;
        for (std::size_t i = 1; i < c.samples.size(); ++i)
            step = std::max(step, std::abs(c.samples[i] - c.samples[i - 1]));
        // The jump from the last sample back to the first may be at most about twice the largest
        // step inside the clip: with a step of 0.05 it must stay below 0.101.
        EXPECT_LT(std::abs(c.samples.front() - c.samples.back()), 2.0f * step + 1e-3f);
        EXPECT_GT(Peak(c), 0.1f);
    }
}

}  // namespace
}  // namespace app
