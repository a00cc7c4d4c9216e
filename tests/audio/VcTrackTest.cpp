/*
 * Checks a music track that plays through a pair of sources and moves its volume with timers. Each
 * clip goes to the source not used last, so one clip can ring on under the next, while volume and
 * pan apply to both sources. The ramps are counted in whole frames of a quarter second: a timer
 * made between frames needs one frame more than its length, so 1 s takes 5 steps. Done counts the
 * finished ramps, and several tests end by checking that no timer is left over.
 */
#include "audio/VcTrack.h"

#include "AudioFixture.h"
#include "framework/VoTime.h"

namespace Vo {
namespace {

class VcTrackTest : public AudioTest {
  public:
    // Public because the tests derive from this class: C++ would not let them form
    // &VcTrackTest::Done if the member were protected.
    void Done() { ++completions; }
    // Runs as the end callback of one ramp and starts the next from inside it.
    void RampBackDown() {
        track.SetVolumeTarget(0.0f, 1.0f, VoidDelegate::Bind<&VcTrackTest::Done>(*this));
    }

  protected:
    VcTrackTest() { VoTime::Singleton(); }

    platform::GameObject& object = engine.CreateObject("Music");
    VcTrack track{VoCanary::TrackType::Ruby, object};
    int completions = 0;
};

TEST_F(VcTrackTest, ClipsAlternateBetweenTheSourcesAndTheThirdCutsTheFirst) {
    const auto* a = Clip("a", 10);
    const auto* b = Clip("b", 10);
    const auto* c = Clip("c", 10);
    platform::AudioSource* s1 = track.audioSource1.Get();
    platform::AudioSource* s2 = track.audioSource2.Get();
    EXPECT_EQ(track.CurrentAudioSource(), s1) << "before any clip";

    track.SetAndPlayClip(a, false, 0);
    EXPECT_EQ(track.CurrentAudioSource(), s2) << "a fresh track's first clip goes to source 2";
    Step();
    track.SetAndPlayClip(b, true, 0);
    EXPECT_EQ(track.CurrentAudioSource(), s1);
    EXPECT_TRUE(s1->loop);
    Step();
    EXPECT_TRUE(s2->isPlaying()) << "the second clip does not stop the first";
    EXPECT_EQ(s2->clip, a);
    EXPECT_TRUE(s1->isPlaying());

    track.SetAndPlayClip(c, false, 0);
    EXPECT_EQ(s2->clip, c);
    EXPECT_EQ(trace.Count("sound_stop"), 1u) << "the first clip was cut";
    EXPECT_TRUE(s1->isPlaying()) << "b rings on";

    track.SetAndPlayClip(nullptr, false, 0);
    EXPECT_FALSE(s1->isPlaying()) << "no clip: switched, stopped and cleared";
    EXPECT_EQ(s1->clip, nullptr);
}

// The delay of 1 s is four steps: after three, 0.75 s, nothing sounds yet.
TEST_F(VcTrackTest, DelayedStartIsKeptByTheSource) {
    track.SetAndPlayClip(Clip("a", 10), false, 1.0f);
    platform::AudioSource* s = track.CurrentAudioSource();
    Step(3);
    EXPECT_FALSE(s->isPlaying()) << "not audible during the delay";
    Step(1);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(VcTrackTest, VolumeAndPanAreClampedOntoBothSources) {
    struct Case {
        float volume, pan, wantVolume, wantPan;
    };
    for (const Case c : {Case{1.5f, -3.0f, 1.0f, -1.0f}, Case{-0.2f, 2.0f, 0.0f, 1.0f},
                         Case{0.4f, 0.25f, 0.4f, 0.25f}}) {
        track.SetVolume(c.volume);
        track.SetPan(c.pan);
        EXPECT_EQ(track.Volume(), c.wantVolume);
        EXPECT_EQ(track.Pan(), c.wantPan);
        for (const auto* s : {track.audioSource1.Get(), track.audioSource2.Get()}) {
            EXPECT_EQ(s->volume, c.wantVolume);
            EXPECT_EQ(s->pan, c.wantPan);
        }
    }
}

TEST_F(VcTrackTest, FadeOutZeroSilencesAtOnceWithoutStopping) {
    track.SetAndPlayClip(Clip("a", 10), true, 0);
    Step();
    track.SetAndPlayClip(Clip("b", 10), true, 0);
    Step();
    track.FadeOut(0);
    EXPECT_EQ(track.Volume(), 0.0f);
    Step(20);
    EXPECT_TRUE(track.audioSource1->isPlaying());
    EXPECT_TRUE(track.audioSource2->isPlaying());
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u) << "a change at once leaves no timer";
}

TEST_F(VcTrackTest, FadeOutStopsBothSourcesWhenItEnds) {
    track.SetAndPlayClip(Clip("a", 10), true, 0);
    track.FadeOut(1.0f);
    // One frame for the timers to join the pass, then 0.75 s of the 1 s fade.
    Step(1 + 3);
    EXPECT_GT(track.Volume(), 0.0f);
    EXPECT_TRUE(track.CurrentAudioSource()->isPlaying());
    Step(1);  // the fourth quarter second of the end timer's own passes
    EXPECT_EQ(track.Volume(), 0.0f);
    EXPECT_FALSE(track.CurrentAudioSource()->isPlaying());
}

TEST_F(VcTrackTest, FadeInDuringFadeOutDropsThePendingStop) {
    track.SetAndPlayClip(Clip("a", 30), true, 0);
    track.FadeOut(2.0f);
    Step(3);
    track.FadeIn(1.0f, 0.2f);
    EXPECT_EQ(track.Volume(), 0.2f);
    Step(3);  // the restarted timers keep their place in the pass: walked from the next frame
    EXPECT_LT(track.Volume(), 1.0f);
    Step(1);
    EXPECT_EQ(track.Volume(), 1.0f);
    // The dropped fade-out of 2 s would have ended on its ninth frame; this goes on to the
    // nineteenth, 3 + 4 + 12.
    Step(12);
    EXPECT_TRUE(track.CurrentAudioSource()->isPlaying()) << "StopAll was dropped";
    EXPECT_EQ(track.Volume(), 1.0f);
}

// The frames are the length over 0.25 plus the joining one: 1 s gives 4 + 1 = 5, 0.5 s gives 2 + 1
// = 3, and a negative time ends in its first pass, 1 + 1 = 2. The first case starts at its target
// and still takes its whole time before it calls back.
TEST_F(VcTrackTest, TimedRampsEndExactlyAndCallBack) {
    struct Case {
        float from, target, time;
        int framesToEnd;  // counted from the call, between frames
    };
    // A timer made between frames joins the pass of the frame after next: one extra frame.
    for (const Case c :
         {Case{0.5f, 0.5f, 1.0f, 5}, Case{0.0f, 0.7f, 0.5f, 3}, Case{0.9f, 0.1f, -1.0f, 2}}) {
        SCOPED_TRACE(c.time);
        completions = 0;
        track.SetVolume(c.from);
        track.SetVolumeTarget(c.target, c.time, VoidDelegate::Bind<&VcTrackTest::Done>(*this));
        Step(c.framesToEnd - 1);
        EXPECT_EQ(completions, 0);
        Step(1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(track.Volume(), c.target);
        Step(3);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u) << "both timers are gone";
    }
}

TEST_F(VcTrackTest, ARampStartedByARampsCallbackRuns) {
    track.SetVolume(0.0f);
    track.SetVolumeTarget(1.0f, 0.5f, VoidDelegate::Bind<&VcTrackTest::RampBackDown>(*this));
    // The 0.5 s of the first ramp end on this third frame. Its callback has already started the
    // ramp back to 0, which has not yet moved the volume.
    Step(3);
    EXPECT_EQ(track.Volume(), 1.0f);
    Step(2);
    EXPECT_GT(track.Volume(), 0.0f);
    EXPECT_LT(track.Volume(), 1.0f) << "the second ramp steps";
    Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(track.Volume(), 0.0f);
    EXPECT_EQ(VoTime::Singleton().TimerCount(), 0u);
}

TEST_F(VcTrackTest, ARampReplacedByAChangeAtOnceNeverCallsBack) {
    track.SetVolume(0.0f);
    track.SetVolumeTarget(1.0f, 1.0f, VoidDelegate::Bind<&VcTrackTest::Done>(*this));
    Step(2);
    track.SetVolumeTarget(0.3f, 0.0f, nullptr);
    // Ten frames are twice the five the replaced ramp needed, so a callback kept alive would have
    // come by now.
    Step(10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(track.Volume(), 0.3f);
}

}  // namespace
}  // namespace Vo
