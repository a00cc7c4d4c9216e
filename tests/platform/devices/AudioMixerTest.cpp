#include "platform/devices/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "app/art/SoundSynth.h"
#include "app/data/CatalogueLoader.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SpscRing.h"
#include "platform/devices/AudioMixerFeed.h"
#include "platform/devices/AudioSource.h"

namespace platform {
namespace {

constexpr int kRate = 48000;
constexpr int kLead = 1024;
constexpr int kDevice = 512;

// A constant level makes gains readable straight off the output.
AudioClip Level(float value, int frames, int frequency = 1000) {
    AudioClip c;
    c.name = "level";
    c.frequency = frequency;
    c.samples.assign(static_cast<std::size_t>(frames), value);
    return c;
}

AudioClip Tone(float hz, float seconds, float amplitude) {
    AudioClip c;
    c.name = "tone";
    c.frequency = 22050;
    const int n = static_cast<int>(seconds * c.frequency);
    for (int i = 0; i < n; ++i)
        c.samples.push_back(amplitude * std::sin(2.0f * 3.14159265f * hz * i / c.frequency));
    return c;
}

std::vector<float> Render(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    m.Render(out.data(), frames);
    return out;
}

TEST(AudioMixerTest, GainsFollowPanBusAndDistance) {
    struct Case {
        const char* what;
        AudioMixer::Mix mix;
        AudioBus bus;
        float musicGain;
        float left, right;  // before headroom
    };
    const float c = std::sqrt(0.5f);
    const Case cases[] = {
        {"centre", {1.0f, 0.0f, 0.0f, 1.0f}, AudioBus::Effects, 1.0f, c, c},
        {"hard left", {1.0f, -1.0f, 0.0f, 1.0f}, AudioBus::Effects, 1.0f, 1.0f, 0.0f},
        {"hard right", {1.0f, 1.0f, 0.0f, 1.0f}, AudioBus::Effects, 1.0f, 0.0f, 1.0f},
        {"half volume", {0.5f, 0.0f, 0.0f, 1.0f}, AudioBus::Effects, 1.0f, 0.5f * c, 0.5f * c},
        {"music bus at a quarter",
         {1.0f, 0.0f, 0.0f, 1.0f},
         AudioBus::Music,
         0.25f,
         0.25f * c,
         0.25f * c},
        {"music gain leaves effects", {1.0f, 0.0f, 0.0f, 1.0f}, AudioBus::Effects, 0.0f, c, c},
        {"fully spatial, far",
         {1.0f, 0.0f, 1.0f, 0.2f},
         AudioBus::Effects,
         1.0f,
         0.2f * c,
         0.2f * c},
        {"half spatial, far",
         {1.0f, 0.0f, 0.5f, 0.2f},
         AudioBus::Effects,
         1.0f,
         0.6f * c,
         0.6f * c},
        {"bad numbers are silence or centre",
         {NAN, NAN, 0.0f, 1.0f},
         AudioBus::Effects,
         1.0f,
         0.0f,
         0.0f},
    };
    const AudioClip clip = Level(0.5f, 4000);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AudioMixer m(kRate, kLead);
        m.SetBusGain(AudioBus::Music, k.musicGain);
        ASSERT_NE(m.Start(clip, 1.0f, true, 0.0, k.bus, k.mix), 0u);
        const std::vector<float> out = Render(m, 2048);
        const std::size_t i = 2 * 2000;  // well inside the clip
        EXPECT_NEAR(out[i], 0.5f * k.left * AudioMixer::kHeadroom, 1e-4f);
        EXPECT_NEAR(out[i + 1], 0.5f * k.right * AudioMixer::kHeadroom, 1e-4f);
    }
}

TEST(AudioMixerTest, PitchDelayAndLoopShapeWhenAVoiceSounds) {
    struct Case {
        const char* what;
        float pitch;
        double delay;
        bool loop;
        int firstFrame;  // first output frame with sound (the lead is silent)
        int frames;      // how long it sounds; -1 until the end of the render
    };
    // 480 frames at 1000 Hz: 0.48 s, 23040 output frames at pitch 1.
    const Case cases[] = {
        {"plain", 1.0f, 0.0, false, kLead, 23040 - 48},
        {"double pitch is half as long", 2.0f, 0.0, false, kLead, 11520 - 24},
        {"backwards lasts as long", -1.0f, 0.0, false, kLead, 23040 - 48},
        {"delayed a tenth", 1.0f, 0.1, false, kLead + 4800, 23040 - 48},
        {"a loop keeps going", 1.0f, 0.0, true, kLead, -1},
    };
    const AudioClip clip = Level(0.5f, 480);
    const int total = 48000;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AudioMixer m(kRate, kLead);
        Render(m, kDevice);  // the ring is primed before the voice starts
        const AudioMixer::Handle h = m.Start(clip, k.pitch, k.loop, k.delay, AudioBus::Effects, {});
        const std::vector<float> out = Render(m, total);
        int first = -1, last = -1;
        for (int i = 0; i < total; ++i)
            if (out[2 * static_cast<std::size_t>(i)] != 0.0f) {
                if (first < 0) first = i;
                last = i;
            }
        EXPECT_EQ(first, k.firstFrame);
        if (k.frames < 0) {
            EXPECT_EQ(last, total - 1);
            EXPECT_TRUE(m.IsPlaying(h));
        } else {
            EXPECT_NEAR(last - first + 1, k.frames, 2);
            EXPECT_FALSE(m.IsPlaying(h));  // the end is seen by the game thread
        }
    }
}

TEST(AudioMixerTest, StaleHandlesTouchNothingAndTheOldestVoiceGivesWay) {
    AudioMixer m(kRate, 0);
    const AudioClip shortClip = Level(0.1f, 10);
    const AudioClip longClip = Level(0.1f, 100000);
    const AudioMixer::Handle early = m.Start(shortClip, 1.0f, false, 0.0, AudioBus::Effects, {});
    Render(m, 4096);  // it ends; its slot is free again
    EXPECT_FALSE(m.IsPlaying(early));
    std::vector<AudioMixer::Handle> all;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
        all.push_back(m.Start(longClip, 1.0f, false, 0.0, AudioBus::Effects, {}));
    m.Stop(early);  // the same slot now holds a newer voice
    Render(m, 256);
    EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
    for (AudioMixer::Handle h : all) EXPECT_TRUE(m.IsPlaying(h));

    const AudioMixer::Handle extra = m.Start(longClip, 1.0f, false, 0.0, AudioBus::Effects, {});
    EXPECT_TRUE(m.IsPlaying(extra));
    EXPECT_FALSE(m.IsPlaying(all.front()));
    m.Stop(all.front());  // already taken over: the newcomer keeps playing
    Render(m, 256);
    EXPECT_TRUE(m.IsPlaying(extra));
    EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
}

// A stop fades the voice out over a few milliseconds instead of cutting it, and its slot is not
// handed to the next start while it fades; a voice not heard yet just ends.
TEST(AudioMixerTest, AStoppedVoiceFadesOutAndThenEnds) {
    AudioMixer m(kRate, 0);
    const int fade = m.stopFadeFrames();
    EXPECT_GE(fade, kRate / 500);  // 2 ms
    EXPECT_LE(fade, kRate / 100);  // 10 ms
    const AudioClip loud = Level(0.5f, 100000), soft = Level(0.25f, 100000);
    const AudioMixer::Handle first = m.Start(loud, 1.0f, true, 0.0, AudioBus::Effects, {});
    const AudioMixer::Handle later = m.Start(loud, 1.0f, false, 1.0, AudioBus::Effects, {});
    Render(m, 8 * AudioMixer::kBlockFrames);  // whole blocks: nothing is left in the ring
    m.Stop(first);
    m.Stop(later);
    EXPECT_FALSE(m.IsPlaying(first));
    const AudioMixer::Handle next = m.Start(soft, 1.0f, true, 0.0, AudioBus::Effects, {});
    const std::vector<float> out = Render(m, fade + 4 * AudioMixer::kBlockFrames);

    const float g = std::sqrt(0.5f) * AudioMixer::kHeadroom;
    for (int k = 0; k < fade + 4 * AudioMixer::kBlockFrames; ++k) {
        const float fading = k < fade ? 0.5f * g * (1.0f - static_cast<float>(k) / fade) : 0.0f;
        ASSERT_NEAR(out[2 * static_cast<std::size_t>(k)], fading + 0.25f * g, 1e-5f) << k;
    }
    EXPECT_TRUE(m.IsPlaying(next));
    EXPECT_EQ(m.activeVoices(), 1);
}

// The game and the device on one timeline: the device takes 512 frames every 10.7 ms; the game
// runs frames of 1/60 s, but every fourth one arrives 30 ms late.
struct Session {
    explicit Session(bool late) : late(late) {}

    std::vector<float> Run(double seconds, const std::function<void(int frame)>& onFrame) {
        AudioMixer mixer(kRate, kLead);
        AudioMixerFeed feed(mixer);
        std::vector<float> out;
        std::vector<float> buffer(2 * kDevice);
        double gameClock = 0.0, deviceClock = 0.0;
        int frame = 0;
        while (deviceClock < seconds) {
            const double dt = 1.0 / 60 + (late && frame % 4 == 3 ? 0.030 : 0.0);
            if (gameClock + dt <= deviceClock) {
                onFrame(frame++);
                engine.Step(static_cast<float>(dt));
                feed.Sync(dt);
                gameClock += dt;
            } else {
                mixer.Render(buffer.data(), kDevice);
                out.insert(out.end(), buffer.begin(), buffer.end());
                deviceClock += static_cast<double>(kDevice) / kRate;
            }
        }
        peak = mixer.peak();
        return out;
    }

    bool late;
    float peak = 0.0f;
    Engine engine;
};

TEST(AudioMixerTest, LateFramesNeitherStarveNorChangeTheSound) {
    const AudioClip hum = Tone(110.0f, 1.0f, 0.6f);
    const AudioClip shot = Level(0.3f, 200);  // 0.2 s
    std::vector<float> outputs[2];
    for (int late = 0; late < 2; ++late) {
        SCOPED_TRACE(late ? "late" : "on time");
        Session s(late);
        auto& saber = s.engine.CreateObject("Saber").AddComponent<AudioSource>();
        saber.clip = &hum;
        saber.loop = true;
        outputs[late] = s.Run(1.5, [&](int frame) {
            if (frame == 0) saber.Play();
            saber.volume = 0.8f;  // told again every frame: no change, no command
        });
        // After the start and the lead, no device buffer is quiet.
        for (std::size_t b = 4; b * 2 * kDevice < outputs[late].size(); ++b) {
            float energy = 0.0f;
            for (std::size_t i = 0; i < 2 * kDevice; ++i) {
                const float v = outputs[late][b * 2 * kDevice + i];
                energy += v * v;
            }
            ASSERT_GT(std::sqrt(energy / (2 * kDevice)), 0.05f) << "buffer " << b;
        }
    }
    // The hum is sample for sample what it is when every frame is on time.
    const std::size_t n = std::min(outputs[0].size(), outputs[1].size());
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(outputs[0][i], outputs[1][i]) << i;

    // A shot started in a late frame still plays out whole.
    Session s(true);
    auto& gun = s.engine.CreateObject("Gun").AddComponent<AudioSource>();
    const std::vector<float> out = s.Run(1.0, [&](int frame) {
        if (frame == 7) gun.PlayOneShot(&shot);
    });
    const long sounding = std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; });
    EXPECT_NEAR(sounding / 2, 199 * kRate / 1000, kRate / 1000);
}

TEST(AudioMixerTest, AStoppedLoopFallsSilentAtEveryFrameOffset) {
    // A 1 s loop released at each frame of its first two turns, and near the end of its fifth.
    const AudioClip hum = Level(0.4f, kRate / 10, kRate / 10);
    std::vector<int> holds;
    for (int h = 1; h <= 120; ++h) holds.push_back(h);
    holds.insert(holds.end(), {299, 300});
    for (const int hold : holds) {
        SCOPED_TRACE(hold);
        Session s(false);
        auto& saber = s.engine.CreateObject("Saber").AddComponent<AudioSource>();
        saber.clip = &hum;
        saber.loop = true;
        const double seconds = hold / 60.0 + 0.25;
        const std::vector<float> out = s.Run(seconds, [&](int frame) {
            if (frame == 0) saber.Play();
            if (frame == hold) saber.Stop();
        });
        // Past the stop and the mixer's lead, nothing sounds.
        const auto quietFrom = static_cast<std::size_t>((hold + 2) * kRate / 60 + kLead + kDevice);
        ASSERT_LT(2 * quietFrom, out.size());
        for (std::size_t i = 2 * quietFrom; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    }
}

TEST(AudioMixerTest, EveryWeaponSoundAndEveryHumAtOnceStayBelowFullScale) {
    app::Catalogue catalogue;
    ASSERT_TRUE(app::CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", catalogue));
    std::vector<AudioClip> clips;
    std::vector<bool> loops;
    for (const auto* list : {&catalogue.rifles, &catalogue.scifi})
        for (const auto& g : *list) {
            const auto family = list == &catalogue.rifles ? app::Catalogue::Family::Rifle
                                                          : app::Catalogue::Family::Scifi;
            for (AudioClip c :
                 {app::SoundSynth::Shot(g, family), app::SoundSynth::Reload(g, family),
                  app::SoundSynth::Refill(g, family), app::SoundSynth::BulletDrop(g)}) {
                clips.push_back(std::move(c));
                loops.push_back(false);
            }
        }
    for (const auto& s : catalogue.sabers) {
        for (AudioClip c : {app::SoundSynth::ChargeUp(s), app::SoundSynth::ChargeDown(s),
                            app::SoundSynth::Activation(s), app::SoundSynth::Recharge(s)}) {
            clips.push_back(std::move(c));
            loops.push_back(false);
        }
        clips.push_back(app::SoundSynth::Hum(s));
        loops.push_back(true);
    }
    ASSERT_LE(clips.size(), static_cast<std::size_t>(AudioMixer::kMaxVoices));

    AudioMixer all(kRate, kLead);
    for (std::size_t i = 0; i < clips.size(); ++i)
        ASSERT_NE(all.Start(clips[i], 1.0f, loops[i], 0.0, AudioBus::Effects,
                            {1.0f, (static_cast<float>(i % 5) - 2.0f) / 2.0f, 0.0f, 1.0f}),
                  0u);
    const std::vector<float> out = Render(all, 2 * kRate);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(all.limitedFrames(), 0u);  // this many at once is loud enough to need it
    EXPECT_LE(peak, AudioMixer::kCeiling + 1e-6f);
    EXPECT_LT(all.peak(), 1.0f);

    // One weapon on its own is left alone: the limiter is for pile-ups, not for every sound.
    // A saber switching on (charge-up over the hum), then becoming activated over the hum; a
    // shot with its refill.
    for (const auto& saber : catalogue.sabers) {
        SCOPED_TRACE(saber.name);
        const AudioClip up = app::SoundSynth::ChargeUp(saber), hum = app::SoundSynth::Hum(saber),
                        act = app::SoundSynth::Activation(saber);
        AudioMixer one(kRate, kLead);
        one.Start(hum, 1.0f, true, 0.0, AudioBus::Effects, {});
        one.Start(up, 1.0f, false, 0.0, AudioBus::Effects, {});
        one.Start(act, 1.0f, false, 2.0, AudioBus::Effects, {});
        Render(one, 3 * kRate);
        EXPECT_EQ(one.limitedFrames(), 0u);
        EXPECT_GT(one.peak(), 0.1f);
    }
    for (const auto& gun : catalogue.rifles) {
        SCOPED_TRACE(gun.name);
        const AudioClip shot = app::SoundSynth::Shot(gun, app::Catalogue::Family::Rifle),
                        refill = app::SoundSynth::Refill(gun, app::Catalogue::Family::Rifle);
        AudioMixer one(kRate, kLead);
        one.Start(shot, 1.0f, false, 0.0, AudioBus::Effects, {});
        one.Start(refill, 1.0f, false, 0.35, AudioBus::Effects, {});
        Render(one, kRate);
        EXPECT_EQ(one.limitedFrames(), 0u);
    }
}

// What the feed hands the mixer: a closed bus silences its kind and only it, and a positional
// source is heard less the farther it is from the main camera.
TEST(AudioMixerTest, FeedFollowsTheBusesAndTheListenersDistance) {
    struct Case {
        bool musicOn, effectsOn;
        float effectsDistance;        // of the half-positional effect, linear roll-off to 100
        float wantMusic, wantEffect;  // peak level in the left ear (centre pan: cos 45)
    };
    const float c = std::cos(0.25f * 3.14159265f) * AudioMixer::kHeadroom;
    for (const Case k : {Case{true, true, 0.0f, c, c}, Case{false, true, 0.0f, 0.0f, c},
                         Case{true, false, 0.0f, c, 0.0f}, Case{true, true, 50.0f, c, 0.75f * c},
                         Case{true, true, 500.0f, c, 0.5f * c}}) {
        SCOPED_TRACE(k.effectsDistance);
        AudioBuses::Reset();
        Engine engine;
        engine.CreateObject("Main Camera").AddComponent<Camera>();
        const AudioClip level = Level(0.5f, 20000);
        AudioSource& music = engine.CreateObject("Music").AddComponent<AudioSource>();
        music.bus = AudioBus::Music;
        GameObject& fx = engine.CreateObject("Fx");
        fx.transform().localPosition = {k.effectsDistance, 0, 0};
        AudioSource& effect = fx.AddComponent<AudioSource>();
        effect.spatialBlend = 0.5f;
        effect.rolloffMode = AudioSource::RolloffMode::Linear;
        effect.minDistance = 0.0f;
        effect.maxDistance = 100.0f;
        AudioBuses::SetOn(AudioBus::Music, k.musicOn);
        AudioBuses::SetOn(AudioBus::Effects, k.effectsOn);

        std::vector<float> peaks;
        for (AudioSource* playing : {&music, &effect}) {
            AudioMixer mixer(kRate, kLead);
            AudioMixerFeed feed(mixer);
            feed.panHalfWidth = 0.0f;  // distance alone here, no pan by position
            playing->clip = &level;
            playing->loop = true;
            playing->Play();
            engine.Step(1.0f / 60);
            feed.Sync(1.0 / 60);
            std::vector<float> out(2 * kDevice);
            float peak = 0.0f;
            for (int b = 0; b < 8; ++b) {
                mixer.Render(out.data(), kDevice);
                for (int i = 0; i < kDevice; ++i) peak = std::max(peak, out[2 * i]);
            }
            peaks.push_back(peak);
            playing->Stop();
        }
        EXPECT_NEAR(peaks[0], 0.5f * k.wantMusic, 1e-3f);
        EXPECT_NEAR(peaks[1], 0.5f * k.wantEffect, 1e-3f);
    }
    AudioBuses::Reset();
}

// Where an effect stands across the screen sets its pan; music stays where its track put it.
TEST(AudioMixerTest, FeedPansEffectsByTheirPlaceOnScreen) {
    struct Case {
        float x;
        AudioBus bus;
        float sourcePan;
        float wantPan;
    };
    const Case cases[] = {
        {0.0f, AudioBus::Effects, 0.0f, 0.0f},     {90.0f, AudioBus::Effects, 0.0f, 0.5f},
        {-180.0f, AudioBus::Effects, 0.0f, -1.0f}, {-400.0f, AudioBus::Effects, 0.0f, -1.0f},
        {90.0f, AudioBus::Effects, 0.8f, 1.0f},    {90.0f, AudioBus::Music, -0.5f, -0.5f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        Engine engine;
        engine.CreateObject("Main Camera").AddComponent<Camera>();
        const AudioClip level = Level(0.5f, 20000);
        GameObject& at = engine.CreateObject("At");
        at.transform().localPosition = {k.x, 0, 0};
        AudioSource& source = at.AddComponent<AudioSource>();
        source.bus = k.bus;
        source.pan = k.sourcePan;
        source.clip = &level;
        source.loop = true;
        source.Play();
        engine.Step(1.0f / 60);
        AudioMixer mixer(kRate, kLead);
        AudioMixerFeed feed(mixer);
        feed.Sync(1.0 / 60);
        const std::vector<float> out = Render(mixer, kDevice);
        const float angle = (k.wantPan + 1.0f) * 0.25f * 3.14159265f;
        const float g = 0.5f * AudioMixer::kHeadroom;
        EXPECT_NEAR(out[2 * 100], g * std::cos(angle), 1e-3f);
        EXPECT_NEAR(out[2 * 100 + 1], g * std::sin(angle), 1e-3f);
    }
}

// The correlation of the two ears over `out` from frame `from`: 1 for mono.
double Correlation(const std::vector<float>& out, std::size_t from) {
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = from; 2 * i + 1 < out.size(); ++i) {
        lr += out[2 * i] * out[2 * i + 1];
        ll += out[2 * i] * out[2 * i];
        rr += out[2 * i + 1] * out[2 * i + 1];
    }
    return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

// Seconds until the louder ear stays 40 dB under the output's peak.
double DecayTo40dB(const std::vector<float>& out, int rate) {
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    std::size_t last = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i]) > peak * 0.01f) last = i / 2;
    return static_cast<double>(last) / rate;
}

// A click in the middle: in a room it rings out for as long as the room's decay says, wider in
// stereo than the dry click; outside any room, and on the music bus, it stays dry.
TEST(AudioMixerTest, TheRoomGivesEffectsATailAndTwoDifferentEars) {
    AudioClip click = Level(0.0f, 480, kRate);
    for (int i = 0; i < 48; ++i) click.samples[static_cast<std::size_t>(i)] = 1.0f - i / 48.0f;
    struct Case {
        AudioRoom room;
        AudioBus bus;
        double tailFrom, tailTo;  // seconds to -40 dB
    };
    const Case cases[] = {{AudioRoom::None, AudioBus::Effects, 0.0, 0.02},
                          {AudioRoom::Hall, AudioBus::Effects, 0.3, 1.3},
                          {AudioRoom::Bamboo, AudioBus::Effects, 0.2, 1.0},
                          {AudioRoom::Range, AudioBus::Effects, 0.3, 1.5},
                          {AudioRoom::Hall, AudioBus::Music, 0.0, 0.02}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(AudioRooms::Name(k.room)) + " " + AudioBuses::Name(k.bus));
        AudioMixer mixer(kRate, 0);
        mixer.SetRoom(AudioRooms::Shape(k.room));
        mixer.Start(click, 1.0f, false, 0.0, k.bus, {});
        const std::vector<float> out = Render(mixer, 2 * kRate);
        const double tail = DecayTo40dB(out, kRate);
        EXPECT_GE(tail, k.tailFrom);
        EXPECT_LE(tail, k.tailTo);
        const bool wet = k.room != AudioRoom::None && k.bus == AudioBus::Effects;
        if (wet)
            EXPECT_LT(Correlation(out, 480), 0.5) << "the tail differs between the ears";
        else
            EXPECT_NEAR(Correlation(out, 0), 1.0, 1e-6);
        for (float v : out) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(SpscRingTest, EveryItemArrivesOnceAndInOrderAcrossThreads) {
    SpscRing<int, 64> ring;
    constexpr int kItems = 200000;
    std::thread producer([&] {
        for (int i = 0; i < kItems;)
            if (ring.Push(i)) ++i;
    });
    int expected = 0;
    while (expected < kItems) {
        int v = -1;
        if (ring.Pop(v)) {
            ASSERT_EQ(v, expected++);
        }
    }
    producer.join();
    int leftover = 0;
    EXPECT_FALSE(ring.Pop(leftover));
}

}  // namespace
}  // namespace platform
