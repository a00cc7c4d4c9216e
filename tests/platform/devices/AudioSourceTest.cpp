/*
 * Drives one audio source, or a pair to compare, through whole engine frames and checks what can
 * be read back: whether voices are active, where they stand, and what the trace recorded. No audio
 * is rendered, so clip samples matter by their count alone. The fixture supplies a fresh engine,
 * trace and source, while tests about update order or voice catch-up build a local engine to
 * control components or frame times themselves. Expected times are counted in frames, and a voice
 * is stepped past its nominal length before it must have ended.
 */
#include "platform/devices/AudioSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

// The 0.5 s clip spans exactly 30 of these frames at pitch 1, which is where the 30s and 31s below
// come from.
constexpr float kDt = 1.0f / 60;

// 1000 Hz keeps lengths exact in float: 500 frames are exactly 0.5 s.
AudioClip MakeClip(std::string name, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest sample, so a product just under a whole
    // number is not cut one short: 0.7 s gives 700 samples. Zero seconds gives an empty clip,
    // which one case below relies on.
    AudioClip c;
    c.name = std::move(name);
    c.frequency = 1000;
    c.samples.assign(static_cast<std::size_t>(seconds * 1000.0f + 0.5f), 0.0f);
    return c;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so creating the engine, object and source is
    // not recorded. Likewise the destructor detaches before the engine is torn down, which keeps
    // the teardown out of the trace.
    AudioSourceTest() { trace.Attach(); }
    ~AudioSourceTest() override { trace.Detach(); }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    // Declaration order matters: object is created by engine and source by object, so each must
    // come after the one it uses. Both are references into the engine and stay valid only while
    // what they name has not been destroyed.
    Trace trace;
    Engine engine;
    GameObject& object = engine.CreateObject("Gun");
    AudioSource& source = object.AddComponent<AudioSource>();
    AudioClip shot = MakeClip("shot", 0.5f);
};

TEST_F(AudioSourceTest, OneShotLastsItsClipLengthOverPitch) {
    struct Case {
        float pitch;
        int frames;
    };
    // Frames are 0.5 s / pitch * 60: 30 at pitch 1, 15 at pitch 2, 60 at pitch 0.5. Each case ends
    // its shot before the next begins, so they can share one source.
    for (const Case c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.5f, 60}}) {
        SCOPED_TRACE(c.pitch);
        source.pitch = c.pitch;
        source.PlayOneShot(&shot);
        Steps(c.frames);
        EXPECT_TRUE(source.isPlaying()) << "still on its last frame";
        Steps(1);
        EXPECT_FALSE(source.isPlaying());
    }
}

// Plays a one-shot from its first Update, before or after the source's own Update.
class Shooter : public Component {
  public:
    AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;

  protected:
    void Update() override {
        // Clearing the clip afterwards makes this fire once; otherwise each frame would start a
        // new shot and the source would not fall silent.
        if (clip) source->PlayOneShot(clip);
        clip = nullptr;
    }
};

TEST_F(AudioSourceTest, OneShotLengthDoesNotDependOnWhichComponentUpdatesFirst) {
    for (const bool shooterFirst : {false, true}) {
        SCOPED_TRACE(shooterFirst);
        Engine local;
        GameObject& gun = local.CreateObject("Gun");
        // The order of the AddComponent calls is what the two passes vary, so the shooter is added
        // either ahead of the source or after it.
        Shooter* shooter = shooterFirst ? &gun.AddComponent<Shooter>() : nullptr;
        AudioSource& s = gun.AddComponent<AudioSource>();
        if (!shooter) shooter = &gun.AddComponent<Shooter>();
        shooter->source = &s;
        shooter->clip = &shot;

        local.Step(kDt);  // the shot is fired in this frame
        ASSERT_TRUE(s.isPlaying());
        // The firing frame does not use up any of the clip: 30 further frames still sound and the
        // next one ends it, whichever component came first.
        for (int i = 0; i < 30; ++i) local.Step(kDt);
        EXPECT_TRUE(s.isPlaying());
        local.Step(kDt);
        EXPECT_FALSE(s.isPlaying());
    }
}

// Voices move only when read: a source read now and then must read exactly as one read every
// frame (which moves one frame at a time, at that frame's time), also across changes of the
// frame time that nobody read through.
TEST_F(AudioSourceTest, AVoiceReadNowAndThenReadsAsOneReadEveryFrame) {
    const AudioClip hum = MakeClip("hum", 0.7f);
    struct Case {
        const char* what;
        bool loop;
        float delay;  // < 0: a one-shot
        float pitch;
    };
    // The pitch of -1.3 covers backward play that ends within the run: 0.7 s / 1.3 is about 0.54
    // s.
    const Case cases[] = {{"looping main", true, 0.0f, 1.0f},
                          {"delayed main", false, 0.11f, 1.0f},
                          {"one-shot", false, -1.0f, -1.3f}};
    // Runs of frame times, as a desktop player's frames vary.
    const float dts[] = {kDt, kDt, 1.0f / 30, 0.013f, 0.013f, 0.013f, 0.05f, kDt};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        AudioSource* pair[2];
        // Iterating by reference to the pointer lets the assignment fill the array itself. Both
        // sources get the same settings and start before the first step, so only how often they
        // are read differs.
        for (AudioSource*& s : pair) {
            s = &local.CreateObject("Hum").AddComponent<AudioSource>();
            s->clip = &hum;
            s->loop = c.loop;
            s->pitch = c.pitch;
            if (c.delay < 0.0f)
                s->PlayOneShot(&hum);
            else
                s->PlayDelayed(c.delay);
        }
        AudioSource& everyFrame = *pair[0];
        AudioSource& nowAndThen = *pair[1];
        for (int frame = 1; frame <= 160; ++frame) {
            // Each frame time is held for about nine frames. The first unread stretch, frames 1 to
            // 23, thus crosses the change from 1/60 s to 1/30 s at frame 18, and a catch-up that
            // used only the latest frame time would land elsewhere.
            local.Step(dts[(frame / 9) % std::size(dts)]);
            everyFrame.isPlaying();
            if (frame % 23 != 0 && frame != 160) continue;
            SCOPED_TRACE(frame);
            const AudioSource::Voice& a =
                c.delay < 0.0f ? everyFrame.oneShots()[0] : everyFrame.mainVoice();
            const AudioSource::Voice& b =
                c.delay < 0.0f ? nowAndThen.oneShots()[0] : nowAndThen.mainVoice();
            EXPECT_EQ(a.active, b.active);
            EXPECT_EQ(a.ranOut, b.ranOut);
            // Exact equality is intended: the catch-up has to reproduce the rounding of one
            // addition per frame, not just come close to it.
            EXPECT_EQ(a.position, b.position);
            EXPECT_EQ(a.delay, b.delay);
        }
    }
}

// Asked only whether it still sounds, a source need not move its voices: the answer must be
// the walk's, frame by frame, for clip lengths and steps whose sums land close to the end, also
// when the clip changes length or the frame time changes while the voice plays.
TEST_F(AudioSourceTest, WhetherAVoiceSoundsIsTheWalksAnswer) {
    struct Case {
        float seconds;
        float pitch;
        float dt;
        int changeAt;      // frame of the change below; 0: none
        float newSeconds;  // < 0: the frame time doubles instead
    };
    // The length changes catch the voice on both sides of the new end. With 2.0 s cut to 0.3 s at
    // frame 20, 19 frames have already played 0.317 s, past the new end; with 0.3 s grown to 1.5 s
    // at frame 10, only 0.18 s has played.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f / 60, 0, 0},     {0.5f, 1.0f, 0.02f, 0, 0},
        {0.5f, -1.0f, 0.0333f, 0, 0},      {0.7f, 2.5f, 1.0f / 60, 0, 0},
        {1.234f, 0.37f, 0.02f, 0, 0},      {0.001f, 1.0f, 1.0f / 60, 0, 0},
        {0.0f, 1.0f, 1.0f / 60, 0, 0},     {0.6f, 0.1f, 1.0f / 60, 0, 0},
        {2.0f, 1.0f, 1.0f / 60, 20, 0.3f}, {0.3f, 1.0f, 0.02f, 10, 1.5f},
        {1.0f, 1.3f, 1.0f / 60, 25, -1},   {1.0f, 0.0f, 1.0f / 60, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at pitch " << c.pitch << ", dt " << c.dt
                                        << ", change at " << c.changeAt);
        AudioClip clip = MakeClip("clip", c.seconds);
        Engine local;
        AudioSource& asked = local.CreateObject("Asked").AddComponent<AudioSource>();
        AudioSource& walked = local.CreateObject("Walked").AddComponent<AudioSource>();
        float dt = c.dt;
        local.Step(dt);
        for (AudioSource* s : {&asked, &walked}) {
            s->pitch = c.pitch;
            s->PlayOneShot(&clip);
        }
        // The limit outlasts the slowest moving case: 0.6 s at pitch 0.1 takes 6 s, or 360 frames.
        // It also bounds the case with pitch 0.
        for (int frame = 1; frame <= 400; ++frame) {
            if (frame == c.changeAt) {
                if (c.newSeconds < 0)
                    dt *= 2;
                else
                    clip.samples.resize(static_cast<std::size_t>(c.newSeconds * 1000.0f));
            }
            local.Step(dt);
            // One source is asked only the yes-or-no question while its twin has its voices read
            // each frame. Reading the voices of the first one here would defeat the comparison.
            const bool sounds = asked.isPlaying();
            ASSERT_EQ(sounds, walked.oneShots()[0].active) << "frame " << frame;
            if (!sounds) break;
        }
        // Only now are the voices of the first source read, so whatever movement it put off has to
        // arrive at the same end state as the twin.
        const AudioSource::Voice& a = asked.oneShots()[0];
        const AudioSource::Voice& b = walked.oneShots()[0];
        EXPECT_EQ(a.ranOut, b.ranOut);
        EXPECT_EQ(a.position, b.position);
    }
}

// Reads the source in its Update: before or after the source's place in the update walk.
class Listener : public Component {
  public:
    AudioSource* source = nullptr;
    std::vector<bool> heard;

  protected:
    void Update() override { heard.push_back(source->isPlaying()); }
};

TEST_F(AudioSourceTest, AVoiceReadDuringTheWalkEndsInTheSourcesPlace) {
    Engine local;
    GameObject& gun = local.CreateObject("Gun");
    Listener& before = gun.AddComponent<Listener>();
    AudioSource& s = gun.AddComponent<AudioSource>();
    Listener& after = gun.AddComponent<Listener>();
    before.source = after.source = &s;
    local.Step(kDt);
    s.PlayOneShot(&shot);
    // The step before the shot already logged a silent reading in both listeners; dropping it
    // leaves exactly one entry for each of the 31 frames.
    before.heard.clear();
    after.heard.clear();
    for (int i = 0; i < 31; ++i) local.Step(kDt);
    // 30 frames of 1/60 s play the 0.5 s clip; the 31st ends it, in the source's place.
    EXPECT_EQ(before.heard, std::vector<bool>(31, true));
    // The listener added after the source sees the voice already ended in frame 31, while the one
    // added before it still hears it.
    std::vector<bool> late(31, true);
    late.back() = false;
    EXPECT_EQ(after.heard, late);
}

TEST_F(AudioSourceTest, MainClipLoopsOnlyWhenLooping) {
    for (const bool looping : {true, false}) {
        SCOPED_TRACE(looping);
        source.clip = &shot;
        source.loop = looping;
        source.Play();
        Steps(75);  // one and a half lengths
        EXPECT_EQ(source.isPlaying(), looping);
        // 75 frames are 1.25 s: two full turns of the 0.5 s clip and 0.25 s into the next. A voice
        // that ran out reads 0 instead.
        EXPECT_NEAR(source.time(), looping ? 0.25f : 0.0f, 1e-3f);
        source.Stop();
    }
}

TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceFromTheStart) {
    source.clip = &shot;
    source.Play();
    Steps(20);
    EXPECT_GT(source.time(), 0.3f);
    source.Play();
    EXPECT_EQ(source.time(), 0.0f);
    // 20 + 29 frames exceed the 30 the clip lasts, so the source can still be playing only if the
    // second Play really began again.
    Steps(29);
    EXPECT_TRUE(source.isPlaying()) << "the restart gets the whole clip again";
}

TEST_F(AudioSourceTest, DelayedPlayWaitsItsDelayInUnscaledTime) {
    source.clip = &shot;
    Time::SetTimeScale(0.0f);  // a paused game still counts the delay down
    source.PlayDelayed(0.25f);

    const auto sounds = trace.Select("sound");
    ASSERT_EQ(sounds.size(), 1u) << "traced at the call, not when it starts";
    EXPECT_EQ(sounds[0]->frame, 0);
    EXPECT_FLOAT_EQ(sounds[0]->Num("delay"), 0.25f);

    // The 0.25 s delay is 15 frames. The checks fall at 14 and 16, then at 45 and 47 around the
    // expected end at 15 + 30, so rounding on a boundary frame cannot decide the result. While
    // waiting, the source counts as not playing.
    Steps(14);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    Steps(2);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(source.time(), 0.0f);
    Steps(29);
    EXPECT_TRUE(source.isPlaying());
    Steps(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsEveryVoiceAndIsTracedOnlyWhenSomethingPlayed) {
    source.clip = &shot;
    source.loop = true;
    source.Play();
    source.PlayOneShot(&shot);
    source.PlayOneShot(&shot);
    Steps(3);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(std::none_of(source.oneShots().begin(), source.oneShots().end(),
                             [](const AudioSource::Voice& v) { return v.active; }));
    // A second stop on a silent source must add no record, and the first writes one for the whole
    // source, not one for each of its three voices.
    source.Stop();
    Steps(1);
    EXPECT_FALSE(source.isPlaying());

    const auto stops = trace.Select("sound_stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]->Str("source"), "Gun");
}

TEST_F(AudioSourceTest, SoundTraceCarriesSourceClipPitchAndScaledVolume) {
    const AudioClip hum = MakeClip("hum", 2.0f);
    source.volume = 0.8f;
    source.pitch = 1.25f;
    source.PlayOneShot(&shot, 0.5f);
    source.clip = &hum;
    source.loop = true;
    source.Play();
    // The main voice keeps its own clip pointer, so clearing the field on the source does not
    // disturb what already plays.
    source.clip = nullptr;
    source.Play();                // no clip: nothing happens
    source.PlayOneShot(nullptr);  // nor here

    const auto sounds = trace.Select("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]->Str("source"), "Gun");
    EXPECT_EQ(sounds[0]->Str("clip"), "shot");
    EXPECT_FLOAT_EQ(sounds[0]->Num("pitch"), 1.25f);
    // The traced volume is the source's times the shot's own scale: 0.8 * 0.5 = 0.4. The loop and
    // delay keys are left out when they do not apply, hence the checks for absence.
    EXPECT_FLOAT_EQ(sounds[0]->Num("volume"), 0.4f);
    EXPECT_FALSE(sounds[0]->Has("loop"));
    EXPECT_EQ(sounds[1]->Str("clip"), "hum");
    EXPECT_FLOAT_EQ(sounds[1]->Num("volume"), 0.8f);
    EXPECT_EQ(sounds[1]->Num("loop"), 1.0);
    EXPECT_FALSE(sounds[1]->Has("delay"));
    EXPECT_EQ(source.mainVoice().clip, &hum) << "the clipless Play left the voice alone";
}

TEST_F(AudioSourceTest, AFullPoolReplacesTheOldestOneShot) {
    std::vector<AudioClip> clips;
    // One clip more than the pool holds. The vector is filled before any address is taken, since
    // growing it later could move the clips and break both the voices' pointers and the comparison
    // by address.
    for (int i = 0; i <= AudioSource::kMaxOneShots; ++i)
        clips.push_back(MakeClip("c" + std::to_string(i), 5.0f));
    for (int i = 0; i < AudioSource::kMaxOneShots; ++i) {
        source.PlayOneShot(&clips[i]);
        // A frame between starts gives the shots different ages, so the first is clearly the
        // oldest. At 5 s, or 300 frames, the clips are long compared with this loop.
        Steps(1);
    }
    source.PlayOneShot(&clips.back());

    auto playing = [&](const AudioClip& c) {
        return std::any_of(source.oneShots().begin(), source.oneShots().end(),
                           [&](const AudioSource::Voice& v) { return v.active && v.clip == &c; });
    };
    EXPECT_FALSE(playing(clips[0]));
    for (int i = 1; i <= AudioSource::kMaxOneShots; ++i) EXPECT_TRUE(playing(clips[i])) << i;
}

TEST_F(AudioSourceTest, SwitchingOffSilencesWithoutTraceAndPlayOnAwakeResumes) {
    struct Case {
        const char* how;
        void (*off)(GameObject&, AudioSource&);
        void (*on)(GameObject&, AudioSource&);
    };
    const Case cases[] = {
        {"component", [](GameObject&, AudioSource& s) { s.SetEnabled(false); },
         [](GameObject&, AudioSource& s) { s.SetEnabled(true); }},
        {"object", [](GameObject& o, AudioSource&) { o.SetActive(false); },
         [](GameObject& o, AudioSource&) { o.SetActive(true); }},
    };
    source.clip = &shot;
    source.loop = true;
    source.playOnAwake = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        source.Play();
        source.PlayOneShot(&shot);
        // Forget the two plays above, so that the empty trace checked below shows that neither
        // switching off nor the refused plays recorded anything.
        trace.Clear();

        c.off(object, source);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(std::count(AudioSource::All().begin(), AudioSource::All().end(), &source), 0);
        source.Play();
        source.PlayOneShot(&shot);
        EXPECT_FALSE(source.isPlaying()) << "a switched-off source does not play";
        EXPECT_TRUE(trace.Records().empty());

        c.on(object, source);
        EXPECT_TRUE(source.isPlaying());
        // Both the main voice and the one-shot used this clip, so a count of one shows that only
        // the main voice is started again; the interrupted one-shot is not.
        EXPECT_EQ(trace.Count("sound", {{"clip", "shot"}}), 1u);
        EXPECT_EQ(std::count(AudioSource::All().begin(), AudioSource::All().end(), &source), 1);
    }
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheMixerList) {
    GameObject& other = engine.CreateObject("Saber");
    AudioSource& second = other.AddComponent<AudioSource>();
    EXPECT_EQ(std::count(AudioSource::All().begin(), AudioSource::All().end(), &second), 1);
    engine.DestroyImmediate(other);
    EXPECT_EQ(std::count(AudioSource::All().begin(), AudioSource::All().end(), &source), 1);
    // The list is shared by all sources in the process, so exactly one entry means the fixture's
    // source is the sole one left. The destroyed source is not touched again, as its reference no
    // longer names a live object.
    EXPECT_EQ(AudioSource::All().size(), 1u);
}

}  // namespace
}  // namespace platform
