#include "app/art/SoundSynth.h"

#include "app/art/MusicSynth.h"
#include "app/art/SynthKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace app {
namespace {

using platform::AudioClip;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);
// A shot's peak: a few dB under full scale once the mixer's headroom and pan have had theirs.
constexpr float kShotPeak = 0.95f;
// The menu's music, about 12 dB under a shot.
constexpr float kMusicPeak = 0.11f;

using Noise = SynthNoise;

// A two-pole state-variable filter: low, band and high pass of one input at once.
struct Filter {
    Filter(float hz, float q)
        : f(2.0f * std::sin(std::numbers::pi_v<float> * std::min(hz, kRate / 6.0f) / kRate)),
          damp(1.0f / q) {}
    void Run(float x) {
        low += f * band;
        high = x - low - damp * band;
        band += f * high;
    }
    float f, damp;
    float low = 0.0f, band = 0.0f, high = 0.0f;
};

AudioClip MakeClip(std::string_view kind, float seconds) {
    return app::MakeClip(std::string(kind), seconds, SoundSynth::kSampleRate);
}

// A few milliseconds of fade at both ends so no clip starts or stops with a click.
void Edges(AudioClip& clip, float attack, float release) {
    const auto n = clip.samples.size();
    const auto a = std::min(n, static_cast<std::size_t>(attack * kRate));
    const auto r = std::min(n, static_cast<std::size_t>(release * kRate));
    for (std::size_t i = 0; i < a; ++i)
        clip.samples[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (std::size_t i = 0; i < r; ++i)
        clip.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(r);
}

// A short mechanical click at `at` seconds: a noise tick ringing at `ring` Hz.
void AddClick(AudioClip& clip, Noise& noise, float at, float ring, float gain, float decay) {
    const int start = static_cast<int>(at * kRate);
    const int len = static_cast<int>(decay * 6.0f * kRate);
    float lp = 0.0f;
    for (int i = 0; i < len; ++i) {
        const int j = start + i;
        if (j < 0 || j >= static_cast<int>(clip.samples.size())) break;
        const float t = static_cast<float>(i) / kRate;
        const float env = std::exp(-t / decay);
        lp += 0.5f * (noise.Next() - lp);
        clip.samples[static_cast<std::size_t>(j)] +=
            gain * env * (0.6f * lp + 0.4f * std::sin(kTwoPi * ring * t));
    }
}

// A metallic ring: inharmonic partials that die quickly, the higher ones first.
void AddTink(AudioClip& clip, float at, float base, float gain) {
    static constexpr float kPartials[] = {1.0f, 1.47f, 2.09f, 2.76f};
    const int start = static_cast<int>(at * kRate);
    for (std::size_t i = static_cast<std::size_t>(std::max(0, start)); i < clip.samples.size();
         ++i) {
        const float t = static_cast<float>(i - static_cast<std::size_t>(start)) / kRate;
        float v = 0.0f;
        for (int p = 0; p < 4; ++p) {
            const float f = base * kPartials[p];
            if (f >= kRate * 0.45f) continue;
            v += std::sin(kTwoPi * f * t) * std::exp(-t * (25.0f + 18.0f * p)) / (1.0f + p);
        }
        clip.samples[i] += gain * v;
    }
}

// A tone whose frequency glides from f0 to f1 (exponentially), with a few harmonics.
void AddSweep(AudioClip& clip, float from, float to, float f0, float f1, float gain,
              float harmonics, bool fadeIn) {
    const int a = static_cast<int>(from * kRate);
    const int b = std::min(static_cast<int>(to * kRate), static_cast<int>(clip.samples.size()));
    float phase = 0.0f;
    for (int i = std::max(0, a); i < b; ++i) {
        const float u = static_cast<float>(i - a) / static_cast<float>(std::max(1, b - a));
        const float f = f0 * std::pow(f1 / f0, u);
        phase += kTwoPi * f / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        const float env = fadeIn ? u : 1.0f - u;
        const float v = std::sin(phase) + harmonics * 0.5f * std::sin(2.0f * phase) +
                        harmonics * 0.25f * std::sin(3.0f * phase);
        clip.samples[static_cast<std::size_t>(i)] += gain * env * v;
    }
}

// The saber's voice at frequency f: a fundamental with a buzzy second and third harmonic.
float SaberVoice(float phase) {
    return std::sin(phase) + 0.45f * std::sin(2.0f * phase + 0.3f) +
           0.2f * std::sin(3.0f * phase + 0.7f);
}

}  // namespace

std::string SoundSynth::Key(std::string_view weapon, std::string_view kind) {
    std::string key(weapon);
    key += '/';
    key += kind;
    return key;
}

// A gunshot in four layers, each shaped by the weapon's record: the pitch sets the body and
// the ring of the mechanism, the length sets how long the body and the tail last, and the
// noise figure how bright the crack and the blast are. The room's reverb in the mixer adds the
// space around it.
AudioClip SoundSynth::Shot(const Catalogue::Gun& gun, Catalogue::Family family) {
    const auto& s = gun.sound;
    AudioClip clip = MakeClip("shot", s.shot);
    Noise noise(gun.name, "shot");
    const float len = s.shot;
    const float base = s.baseFrequency;
    const float bright = std::clamp(s.noise, 0.0f, 1.0f);
    const bool scifi = family == Catalogue::Family::Scifi;
    auto& out = clip.samples;
    const std::size_t n = out.size();

    // The crack: a pressure wave's sharp edge and broadband noise above 1 kHz, over in a few
    // milliseconds, at full level within a third of a millisecond.
    {
        Filter high(scifi ? 3000.0f + 3000.0f * bright : 1200.0f + 2500.0f * bright + 4.0f * base,
                    0.8f);
        const float tau = scifi ? 0.003f + 0.004f * bright : 0.004f + 0.006f * bright;
        const float ring = std::min(9000.0f, base * (scifi ? 6.0f : 30.0f));
        const std::size_t count = std::min(n, static_cast<std::size_t>(12.0f * tau * kRate));
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float env = std::min(1.0f, t / 0.0003f) * std::exp(-t / tau);
            high.Run(noise.Next());
            // The edge: up for a tenth of a millisecond, then down, once.
            const float edge = t < 0.0001f ? 1.0f : t < 0.0002f ? -1.0f : 0.0f;
            const float blip = scifi ? 0.6f * std::sin(kTwoPi * ring * t) : 0.0f;
            out[i] += 1.6f * env * (high.high + blip) + 0.3f * edge;
        }
    }
    // The body: the muzzle blast (noise that opens bright and closes dark) and the thump of the
    // charge under it; a sci-fi gun's is a falling zap, rich in harmonics.
    {
        Filter blast(scifi ? 1500.0f + 6.0f * base : 10.0f * base * (1.0f + bright), 0.7f);
        float phase = 0.0f;
        const float tau = scifi ? 0.25f * len : 0.05f + 0.15f * len;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float u = t / len;
            const float env = std::min(1.0f, t / 0.001f) * std::exp(-t / tau);
            if (env < 1e-4f && t > 0.01f) break;
            float v = 0.0f;
            if (scifi) {
                const float f = base * (0.4f + 2.6f * std::exp(-u * 5.0f));
                phase += kTwoPi * f / kRate;
                if (phase > kTwoPi) phase -= kTwoPi;
                for (int k = 1; k <= 12; ++k)
                    if (f * k < kRate * 0.45f)
                        v += std::sin(k * phase) * (k == 1 ? 0.6f : (0.5f + bright) * 2.0f / k);
                blast.Run(noise.Next());
                v = 0.6f * v + 0.3f * bright * blast.band;
            } else {
                const float f = base * (1.0f + 1.5f * std::exp(-t / 0.012f));
                phase += kTwoPi * f / kRate;
                if (phase > kTwoPi) phase -= kTwoPi;
                blast.Run(noise.Next());
                v = (0.8f + 0.6f * bright) * blast.low + 0.35f * std::sin(phase);
            }
            out[i] += env * v;
        }
    }
    // The mechanism: the bolt or the cell cycling a few tens of milliseconds later.
    {
        const float ring = std::min(6000.0f, (scifi ? 4.0f : 14.0f) * base + 1200.0f);
        AddClick(clip, noise, 0.028f + 0.04f * len, ring, scifi ? 0.12f : 0.2f, 0.004f);
        AddClick(clip, noise, 0.05f + 0.12f * len, ring * 1.2f, scifi ? 0.08f : 0.15f, 0.003f);
    }
    // The tail: the report rolling off, darker and longer for a longer shot.
    {
        Filter rumble(500.0f + 2.0f * base, 0.6f);
        const float tau = 0.3f * len;
        float phase = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float env = std::min(1.0f, t / 0.01f) * std::exp(-t / tau);
            rumble.Run(noise.Next());
            phase += kTwoPi * (scifi ? 0.5f * base : 0.0f) / kRate;
            const float hum = scifi ? 0.4f * std::sin(phase) * std::sin(phase * 1.01f) : 0.0f;
            out[i] += 0.25f * env * (rumble.band + hum);
        }
    }
    Edges(clip, 0.0f, 0.02f);
    Normalize(clip, kShotPeak);
    return clip;
}

AudioClip SoundSynth::Reload(const Catalogue::Gun& gun, Catalogue::Family family) {
    const float len = gun.sound.reload;
    AudioClip clip = MakeClip("reload", len);
    Noise noise(gun.name, "reload");
    const float ring = std::min(3000.0f, gun.sound.baseFrequency * 12.0f);
    if (family == Catalogue::Family::Scifi) {
        // Cell out, a charging whine that rises over the clip, cell in with a ready chirp.
        AddClick(clip, noise, 0.08f * len, ring, 0.6f, 0.006f);
        AddSweep(clip, 0.2f * len, 0.85f * len, gun.sound.baseFrequency * 0.5f,
                 gun.sound.baseFrequency * 2.0f, 0.35f, 0.3f, true);
        AddClick(clip, noise, 0.86f * len, ring * 1.3f, 0.8f, 0.005f);
        AddSweep(clip, 0.88f * len, 0.96f * len, gun.sound.baseFrequency * 2.0f,
                 gun.sound.baseFrequency * 2.6f, 0.3f, 0.0f, false);
    } else {
        // Magazine out, magazine in, bolt back, bolt forward.
        AddClick(clip, noise, 0.10f * len, ring * 0.8f, 0.7f, 0.008f);
        AddClick(clip, noise, 0.52f * len, ring, 0.9f, 0.006f);
        AddClick(clip, noise, 0.56f * len, ring * 1.1f, 0.5f, 0.004f);
        AddClick(clip, noise, 0.78f * len, ring * 0.9f, 0.8f, 0.007f);
        AddClick(clip, noise, 0.90f * len, ring * 1.2f, 1.0f, 0.006f);
    }
    Edges(clip, 0.002f, 0.02f);
    Normalize(clip, 0.8f);
    return clip;
}

AudioClip SoundSynth::Refill(const Catalogue::Gun& gun, Catalogue::Family family) {
    const float len = gun.sound.refill;
    AudioClip clip = MakeClip("refill", len);
    Noise noise(gun.name, "refill");
    if (family == Catalogue::Family::Scifi) {
        AddSweep(clip, 0.0f, len, gun.sound.baseFrequency, gun.sound.baseFrequency * 1.8f, 0.5f,
                 0.2f, false);
    } else {
        const float ring = std::min(3200.0f, gun.sound.baseFrequency * 14.0f);
        AddClick(clip, noise, 0.05f * len, ring, 0.8f, 0.005f);
        AddClick(clip, noise, 0.45f * len, ring * 1.15f, 0.6f, 0.004f);
    }
    Edges(clip, 0.002f, 0.01f);
    Normalize(clip, 0.6f);
    return clip;
}

AudioClip SoundSynth::BulletDrop(const Catalogue::Gun& gun) {
    const float len = gun.sound.drop;
    AudioClip clip = MakeClip("drop", len);
    // Brass on a hard floor: a tink and a smaller bounce.
    const float base = 2600.0f + std::fmod(gun.sound.baseFrequency * 7.0f, 1400.0f);
    AddTink(clip, 0.0f, base, 1.0f);
    AddTink(clip, 0.45f * len, base * 1.03f, 0.4f);
    Edges(clip, 0.0005f, 0.01f);
    Normalize(clip, 0.7f);
    return clip;
}

AudioClip SoundSynth::ChargeUp(const Catalogue::Saber& saber) {
    const float len = saber.sound.chargeUp;
    AudioClip clip = MakeClip("charge_up", len);
    Noise noise(saber.name, "charge_up");
    const float f1 = saber.sound.baseFrequency;
    float phase = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(clip.samples.size());
        const float f = f1 * (0.35f + 0.65f * u);
        phase += kTwoPi * f / kRate;
        // The blade ignites: noise first, the hum rising out of it.
        const float ignite = 0.5f * noise.Next() * std::exp(-u * 8.0f);
        clip.samples[i] = (0.3f + 0.7f * u) * SaberVoice(phase) + ignite;
    }
    Edges(clip, 0.003f, 0.005f);
    Normalize(clip, 0.8f);
    return clip;
}

AudioClip SoundSynth::Hum(const Catalogue::Saber& saber) {
    AudioClip clip = MakeClip("hum", saber.sound.hum);
    const auto n = clip.samples.size();
    const float seconds = static_cast<float>(n) / kRate;
    // Whole cycles over the loop: the fundamental with a buzz of harmonics (the odd ones
    // stronger, like a motor's), a second voice a few hertz off that beats against it, and a
    // slow swell. A deeper blade buzzes more.
    const float cycles = std::max(1.0f, std::round(saber.sound.baseFrequency * seconds));
    const float beatCycles = cycles + std::max(1.0f, std::round(seconds * 3.0f));
    const float swellCycles = std::max(1.0f, std::round(seconds * 2.0f));
    const float buzz = std::clamp(110.0f / saber.sound.baseFrequency, 0.6f, 1.6f);
    const int harmonics = std::min(30, static_cast<int>(3000.0f / saber.sound.baseFrequency));
    for (std::size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        const float swell = 0.8f + 0.2f * std::sin(kTwoPi * swellCycles * u);
        const float phase = kTwoPi * cycles * u;
        float v = std::sin(phase);
        for (int k = 2; k <= harmonics; ++k)
            v += (k % 2 ? 0.5f : 0.3f) * buzz * std::sin(k * phase + 0.4f * k) /
                 std::pow(static_cast<float>(k), 0.9f);
        const float beat = kTwoPi * beatCycles * u;
        v += 0.3f * (std::sin(beat) + 0.3f * std::sin(2.0f * beat));
        clip.samples[i] = swell * v;
    }
    Normalize(clip, 0.35f);
    return clip;
}

AudioClip SoundSynth::ChargeDown(const Catalogue::Saber& saber) {
    const float len = saber.sound.chargeDown;
    AudioClip clip = MakeClip("charge_down", len);
    float phase = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(clip.samples.size());
        const float f = saber.sound.baseFrequency * (1.0f - 0.6f * u);
        phase += kTwoPi * f / kRate;
        clip.samples[i] = (1.0f - u) * (1.0f - u) * SaberVoice(phase);
    }
    Edges(clip, 0.003f, 0.01f);
    Normalize(clip, 0.7f);
    return clip;
}

AudioClip SoundSynth::Activation(const Catalogue::Saber& saber) {
    const float len = saber.sound.activation;
    AudioClip clip = MakeClip("activation", len);
    Noise noise(saber.name, "activation");
    float phase = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / len;
        // A crack of white noise, sparks of crackle, and a low thump under them.
        const float crack = noise.Next() * std::exp(-t * 60.0f);
        const float spark = (noise.Next() > 0.96f ? 1.0f : 0.0f) * std::exp(-u * 4.0f);
        phase += kTwoPi * saber.sound.baseFrequency * 0.5f * (1.0f - 0.5f * u) / kRate;
        clip.samples[i] = crack + 0.6f * spark + 0.7f * std::sin(phase) * std::exp(-u * 5.0f);
    }
    Edges(clip, 0.0005f, 0.01f);
    Normalize(clip, 0.95f);
    return clip;
}

AudioClip SoundSynth::Recharge(const Catalogue::Saber& saber) {
    const float len = saber.sound.recharge;
    AudioClip clip = MakeClip("recharge", len);
    const float f0 = saber.sound.baseFrequency * 0.5f;
    const float f1 = saber.sound.baseFrequency * 4.0f;
    float phase = 0.0f;
    float tremolo = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(clip.samples.size());
        phase += kTwoPi * f0 * std::pow(f1 / f0, u) / kRate;
        // The pulse quickens as the cell fills.
        tremolo += kTwoPi * (2.0f + 10.0f * u) / kRate;
        const float level = 0.4f + 0.6f * u;
        clip.samples[i] = level * (0.75f + 0.25f * std::sin(tremolo)) * SaberVoice(phase);
    }
    Edges(clip, 0.05f, 0.05f);
    Normalize(clip, 0.6f);
    return clip;
}

AudioClip SoundSynth::ViewCue() {
    AudioClip clip = MakeClip("view", kViewSeconds);
    Noise noise("ui", "view");
    float lp = 0.0f;
    const auto n = clip.samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = static_cast<float>(i) / static_cast<float>(n);
        // Filtered noise that opens and closes, over a gliding tone.
        const float k = 0.05f + 0.25f * std::sin(std::numbers::pi_v<float> * x);
        lp += k * (noise.Next() - lp);
        const float tone = std::sin(kTwoPi * (520.0f + 380.0f * x) * t);
        clip.samples[i] = std::sin(std::numbers::pi_v<float> * x) * (0.7f * lp + 0.3f * tone);
    }
    Normalize(clip, 0.45f);
    Edges(clip, 0.005f, 0.02f);
    return clip;
}

AudioClip SoundSynth::ButtonClick() {
    AudioClip clip = MakeClip("click", kClickSeconds);
    Noise noise("ui", "click");
    AddClick(clip, noise, 0.0f, 2400.0f, 1.0f, 0.006f);
    Normalize(clip, 0.5f);
    Edges(clip, 0.001f, 0.01f);
    return clip;
}

AudioClip SoundSynth::Music() {
    // The director's own bars, as one loop: its layers stay silent until something raises
    // them, so this is the tune the menus are heard with.
    AudioClip clip = MusicSynth::Menu();
    clip.name = "music";
    Normalize(clip, kMusicPeak);
    return clip;
}

void SoundSynth::AddUi(platform::Resources& resources) {
    struct Ui {
        const char* kind;
        float seconds;
        AudioClip (*make)();
        int channels;
    };
    const Ui ui[] = {{"view", kViewSeconds, &ViewCue, 1},
                     {"click", kClickSeconds, &ButtonClick, 1},
                     {"music", kMusicSeconds, &Music, 2}};
    for (const Ui& u : ui)
        resources.Add(Key("ui", u.kind), std::make_shared<AudioClip>(MakeLater(
                                             u.kind, u.seconds, kSampleRate,
                                             [make = u.make] { return make(); }, u.channels)));
}

namespace {

// The clip under the weapon's key for `kind`, `seconds` long, registered at once and made by
// `make` when it is first played.
template <typename Make>
const AudioClip* Ensure(platform::Resources& resources, std::string_view weapon,
                        std::string_view kind, float seconds, Make make) {
    const std::string key = SoundSynth::Key(weapon, kind);
    if (const AudioClip* clip = resources.Get<AudioClip>(key)) return clip;
    return &resources.Add(
        key, std::make_shared<AudioClip>(
                 MakeLater(std::string(kind), seconds, SoundSynth::kSampleRate, std::move(make))));
}

}  // namespace

SoundSynth::GunClips SoundSynth::GunSounds(const Catalogue::Gun& gun, Catalogue::Family family,
                                           platform::Resources& resources) {
    const auto& s = gun.sound;
    return {
        Ensure(resources, gun.name, "shot", s.shot, [gun, family] { return Shot(gun, family); }),
        Ensure(resources, gun.name, "reload", s.reload,
               [gun, family] { return Reload(gun, family); }),
        Ensure(resources, gun.name, "refill", s.refill,
               [gun, family] { return Refill(gun, family); }),
        Ensure(resources, gun.name, "drop", s.drop, [gun] { return BulletDrop(gun); })};
}

SoundSynth::SaberClips SoundSynth::SaberSounds(const Catalogue::Saber& saber,
                                               platform::Resources& resources) {
    const auto& s = saber.sound;
    return {
        Ensure(resources, saber.name, "charge_up", s.chargeUp, [saber] { return ChargeUp(saber); }),
        Ensure(resources, saber.name, "hum", s.hum, [saber] { return Hum(saber); }),
        Ensure(resources, saber.name, "charge_down", s.chargeDown,
               [saber] { return ChargeDown(saber); }),
        Ensure(resources, saber.name, "activation", s.activation,
               [saber] { return Activation(saber); }),
        Ensure(resources, saber.name, "recharge", s.recharge, [saber] { return Recharge(saber); })};
}

void SoundSynth::AddAll(const Catalogue& catalogue, platform::Resources& resources) {
    for (const auto& g : catalogue.rifles) GunSounds(g, Catalogue::Family::Rifle, resources);
    for (const auto& g : catalogue.scifi) GunSounds(g, Catalogue::Family::Scifi, resources);
    for (const auto& s : catalogue.sabers) SaberSounds(s, resources);
}

}  // namespace app
