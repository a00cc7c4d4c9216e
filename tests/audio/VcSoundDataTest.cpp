/*
 * Drives a sound bank that plays short effects through a fixed ring of 35 child sources, and
 * checks which source, clip and pitch each call ends up with. The fixture fills the bank's two
 * lists and then initialises it; game clips are found by clip name, the named effects by an id
 * that leads to a list of variations. Both ways of playing take the next slot of the same ring, so
 * currentSourceIndex shows how many plays were accepted, modulo 35.
 */
#include "audio/VcSoundData.h"

#include <set>

#include "AudioFixture.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"

namespace Vo {
namespace {

using platform::AudioSource;

class VcSoundDataTest : public AudioTest {
  protected:
    VcSoundDataTest() {
        platform::GameObject& camera = engine.CreateObject("Main Camera");
        camera.AddComponent<platform::Camera>();
        camera.transform().localPosition = {0, 0, -10};
        // Two clips share the name "hit", so that a test can tell that the first match wins.
        bank.GameClips = {Clip("hit", 0.5f), Clip("coin", 0.5f), Clip("hit", 0.2f)};
        bank.clips = {{"step", {Clip("step0", 0.1f), Clip("step1", 0.1f), Clip("step2", 0.1f)}},
                      {"empty", {}}};
        bank.Initialize();
    }

    platform::GameObject& holder = engine.CreateObject("Canary");
    VcSoundData& bank = holder.AddComponent<VcSoundData>();
};

TEST_F(VcSoundDataTest, PoolIsThirtyFiveHalfPositionalChildren) {
    ASSERT_EQ(holder.childCount(), 35u);
    for (int i = 0; i < VcSoundData::kSourceCount; ++i) {
        const AudioSource* s = bank.audioSources()[static_cast<std::size_t>(i)].Get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject().name(), "Sound Effect Source " + std::to_string(i));
        EXPECT_EQ(s->gameObject().parent(), &holder);
        EXPECT_EQ(s->dopplerLevel, 0.0f);
        EXPECT_EQ(s->maxDistance, 800.0f);
        EXPECT_EQ(s->spatialBlend, 0.5f);
        EXPECT_EQ(s->rolloffMode, AudioSource::RolloffMode::Linear);
        EXPECT_EQ(s->bus, platform::AudioBus::Effects);
    }
    bank.Initialize();
    EXPECT_EQ(holder.childCount(), 35u) << "a second call builds no second pool";
}

TEST_F(VcSoundDataTest, PlaysRotateThroughTheSlotsAndTheThirtySixthCutsSlotZero) {
    AudioSource* first = bank.PlaySound("hit", {3, 4}, false);
    EXPECT_EQ(first, bank.audioSources()[0].Get());
    EXPECT_EQ(first->clip, bank.GameClips[0]) << "the first clip of that name";
    EXPECT_EQ(platform::WorldPosition(first->gameObject()), (platform::Vec3{3, 4, -10}))
        << "at the camera's depth";
    // Plays 2 to 35 fill slots 1 to 34, after which the index wraps to 0.
    for (int i = 1; i < 35; ++i)
        EXPECT_EQ(bank.PlaySound("coin", {}, false),
                  bank.audioSources()[static_cast<std::size_t>(i)].Get());
    EXPECT_EQ(bank.currentSourceIndex, 0);
    Step();
    const auto stopsBefore = trace.Count("sound_stop");
    EXPECT_EQ(bank.PlaySound("coin", {}, false), first);
    EXPECT_EQ(first->clip, bank.GameClips[1]);
    EXPECT_EQ(trace.Count("sound"), 36u);
    EXPECT_EQ(stopsBefore, trace.Count("sound_stop")) << "a restart, not a stop";
    EXPECT_EQ(bank.currentSourceIndex, 1);
}

TEST_F(VcSoundDataTest, UnknownNamePlaysOneSecondOfStreamedSilence) {
    AudioSource* s = bank.PlaySound("Hit", {}, false);  // names are case-sensitive
    ASSERT_NE(s, nullptr);
    const platform::AudioClip* c = s->clip;
    EXPECT_EQ(c->name, "noClip");
    EXPECT_EQ(c->channels, 1);
    EXPECT_EQ(c->frequency, 44100);
    EXPECT_EQ(c->sampleFrames(), 44100);
    EXPECT_TRUE(c->stream);
    EXPECT_TRUE(c->samples.empty());
    EXPECT_EQ(bank.currentSourceIndex, 1) << "the pool advances";
    // 44100 frames at 44100 Hz last 1 s: after four quarter-second steps the source still counts
    // as playing, and the fifth ends it.
    Step(4);
    EXPECT_TRUE(s->isPlaying());
    Step(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(VcSoundDataTest, NamedEffectPlaysItsVariationsInTurnOncePerFrame) {
    std::vector<std::string> played;
    for (int frame = 0; frame < 4; ++frame) {
        AudioSource* s = bank.PlaySoundById("step", {}, false);
        ASSERT_NE(s, nullptr);
        played.push_back(s->clip->name);
        EXPECT_EQ(bank.PlaySoundById("step", {}, false), nullptr) << "twice in one frame";
        // Marks the end of a frame by hand: without it the effect would stay refused and the next
        // PlaySoundById would return null.
        bank.ResetPlayStatus();
    }
    EXPECT_EQ(played, (std::vector<std::string>{"step0", "step1", "step2", "step0"}));
    EXPECT_EQ(bank.currentSourceIndex, 4) << "the refused calls moved nothing";
    EXPECT_EQ(bank.clips[0].currentIndex, 1);

    // Unlike PlaySound, which answers an unknown name with silence, an unknown id or an effect
    // with no variations gives null and takes no slot.
    EXPECT_EQ(bank.PlaySoundById("nothing", {}, false), nullptr);
    EXPECT_EQ(bank.PlaySoundById("empty", {}, false), nullptr);
    EXPECT_EQ(bank.currentSourceIndex, 4);
}

TEST_F(VcSoundDataTest, RandomPitchStaysWithinRangeAndPlainPitchIsOne) {
    float lo = 2.0f, hi = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const float p = bank.PlaySound("hit", {}, true)->pitch;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
        EXPECT_GE(p, 0.75f);
        EXPECT_LE(p, 1.25f);
    }
    EXPECT_LT(lo, 0.8f) << "the range is used";
    EXPECT_GT(hi, 1.2f);
    // 200 plays leave the index at 200 mod 35 = 25; 35 more visit each slot once, so a pitch left
    // over from a random play would show.
    for (int i = 0; i < 35; ++i) EXPECT_EQ(bank.PlaySound("hit", {}, false)->pitch, 1.0f);
}

}  // namespace
}  // namespace Vo
