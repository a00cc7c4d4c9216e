/*
 * Computes the game's music and sound effects as sample buffers. Most pieces are built the same
 * way: Make gives a clip of fixed length, Note or Drums add into it, Widen spreads it to stereo
 * where wanted, and Normalize sets the final level. Steps, whoosh and wind instead write filtered
 * noise sample by sample. Looping pieces fold what rings past their end back to the start. The
 * noise seeds are fixed, so a given sound comes out the same each time it is rendered.
 */
#include "app/art/MusicSynth.h"

#include "app/art/SynthKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace app {
namespace {

using platform::AudioClip;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(MusicSynth::kSampleRate);
// The sets' layers together sit about 12 dB under a shot.
constexpr float kLevel = 0.105f;

// Equal temperament around note 69 at 440 Hz: 12 notes up double the frequency, so 81 gives 880 Hz
// and 57 gives 220 Hz.
float Midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

AudioClip Make(std::string name, float seconds) {
    return MakeClip(std::move(name), seconds, MusicSynth::kSampleRate);
}

using Noise = SynthNoise;

// The voice picks the attack time, the decay rates, the release and the waveform in Note; a new
// one needs a choice in each of those places.
enum class Voice { Pad, Pluck, Bass, Bell, Lead };

// A sine by rotation: two multiplies a sample instead of a call to sin.
struct Phasor {
    // cs and sn are the cosine and sine of the angle covered in one sample. The state starts at
    // angle 0, so the first value out is 0 and a note begins without a click.
    explicit Phasor(float freq)
        : cs(std::cos(kTwoPi * freq / kRate)), sn(std::sin(kTwoPi * freq / kRate)) {}
    // Both new values come from the old pair, which is why the sine waits in ns until the cosine
    // is done.
    float Next() {
        const float out = s;
        const float ns = s * cs + c * sn;
        c = c * cs - s * sn;
        s = ns;
        return out;
    }
    float cs, sn, s = 0.0f, c = 1.0f;
};

// One note into `clip` at `start` seconds; with `wrap`, what runs past the end comes in at the
// start, so a loop has no seam.
void Note(AudioClip& clip, float start, float length, float freq, float gain, Voice voice,
          bool wrap = false) {
    // Positions are counted without a channel factor, so notes go in while the clip is still mono
    // and Widen comes after them.
    const auto n = static_cast<int>(clip.samples.size());
    const float release = voice == Voice::Pad ? 0.8f : voice == Voice::Bell ? 1.2f : 0.25f;
    // A note sounds for its held length plus the voice's release: a pad held for 1 s takes up 1.8
    // s.
    const int count = static_cast<int>((length + release) * kRate);
    const int held = static_cast<int>(length * kRate);
    const int first = static_cast<int>(start * kRate);
    // The bell's upper partials sit at multiples that are not whole, which gives the sound of
    // struck metal rather than of a string.
    Phasor base(freq), bell2(freq * 2.76f), bell3(freq * 5.4f);
    // Decays by recurrence: the rates are per second.
    auto decay = [](float perSecond) { return std::exp(-perSecond / kRate); };
    float attack = 0.0f;
    // The rise to full volume takes 0.3 s for a pad and 0.004 s for a pluck, the step being one
    // over that many samples.
    const float attackStep = 1.0f / (kRate * (voice == Voice::Pad     ? 0.3f
                                              : voice == Voice::Pluck ? 0.004f
                                              : voice == Voice::Bass  ? 0.01f
                                              : voice == Voice::Bell  ? 0.002f
                                                                      : 0.02f));
    float e1 = 1.0f, e2 = 1.0f, e3 = 1.0f;
    const float k1 = decay(voice == Voice::Pad     ? 5.0f
                           : voice == Voice::Pluck ? 9.0f
                           : voice == Voice::Bass  ? 2.5f
                           : voice == Voice::Bell  ? 3.0f
                                                   : 12.0f);
    const float k1Released = decay(voice == Voice::Bass  ? 14.0f
                                   : voice == Voice::Pad ? 5.0f
                                                         : 12.0f);
    const float k2 = decay(voice == Voice::Pluck ? 14.0f : 6.0f);
    const float k3 = decay(10.0f);
    float phase = 0.0f;
    const float step = kTwoPi * freq / kRate;
    for (int i = 0; i < count; ++i) {
        int j = first + i;
        if (j >= n) {
            // Without wrap the tail is cut at the clip's end. With wrap the index folds round,
            // which needs a clip of at least one sample.
            if (!wrap) break;
            j %= n;
        }
        attack = std::min(1.0f, attack + attackStep);
        const bool holding = i < held;
        const float sv = base.Next();
        const float cv = base.c;
        float v = 0.0f;
        float env = attack;
        switch (voice) {
            case Voice::Pad: {
                // A pad stays at full level while held. Its release falls at 5 per second over 0.8
                // s, to exp(-4), about 2 %, so the cut at the end is hardly heard.
                if (!holding) e1 *= k1Released;
                env *= e1;
                // The second and third harmonics come from the identities sin 2x = 2 sin x cos x
                // and sin 3x = 3 sin x - 4 sin^3 x, so they need no oscillators of their own.
                const float s2 = 2.0f * sv * cv;
                const float s3 = sv * (3.0f - 4.0f * sv * sv);
                v = sv + 0.3f * s2 + 0.12f * s3;
                break;
            }
            case Voice::Pluck:
                e1 *= k1;
                e2 *= k2;
                env *= e1;
                v = sv + 0.4f * (2.0f * sv * cv) * e2;
                break;
            case Voice::Bass:
                // The bass fades slowly while held and fast once released. The factor changes but
                // e1 carries on, so there is no jump between the two.
                e1 *= holding ? k1 : k1Released;
                env *= e1;
                v = sv + 0.25f * (2.0f * sv * cv);
                break;
            case Voice::Bell:
                // Each higher partial dies sooner, at 3, 6 and 10 per second, so the strike is
                // bright and the ring pure. The held length only adds to how long the bell sounds.
                e1 *= k1;
                e2 *= k2;
                e3 *= k3;
                env *= e1;
                v = sv + 0.5f * bell2.Next() * e2 + 0.25f * bell3.Next() * e3;
                break;
            case Voice::Lead:
                if (!holding) e1 *= k1;
                // The level sinks from 1 to 0.7 while held and the release starts from that same
                // 0.7, so the two parts join. With held at 0 the first branch is not taken, so
                // nothing divides by zero.
                env *= holding ? 1.0f - 0.3f * static_cast<float>(i) / static_cast<float>(held)
                               : 0.7f * e1;
                // Bending the phase at twice the note's frequency adds odd harmonics, for a
                // reedier tone than a plain sine.
                v = std::sin(phase + 0.6f * std::sin(phase * 2.0f));
                phase += step;
                // Keeping the phase within one turn preserves float precision on long notes; one
                // subtraction is enough while the frequency is below the sample rate.
                if (phase > kTwoPi) phase -= kTwoPi;
                break;
        }
        // Adding rather than assigning lets notes overlap and chords build up in one clip.
        clip.samples[static_cast<std::size_t>(j)] += gain * env * v;
    }
}

// Root (MIDI, octave 2) and the triad above it.
struct ChordNotes {
    float root;
    std::array<float, 3> triad;  // octave 4
};

// The triad is root, third and fifth in that order, and its first note is the root an octave up,
// 45 and 57 for Am. The tunes index it by position, so the order must stay.
ChordNotes Notes(MusicSynth::Chord c) {
    switch (c) {
        case MusicSynth::Chord::Am:
            return {45, {57, 60, 64}};
        case MusicSynth::Chord::F:
            return {41, {53, 57, 60}};
        case MusicSynth::Chord::C:
            return {48, {60, 64, 67}};
        case MusicSynth::Chord::G:
            return {43, {55, 59, 62}};
    }
    return {45, {57, 60, 64}};
}

// Adds `beats` beats of drums from `at` seconds on. Over four beats the kick falls on eighths 0
// and 4 and the snare on 2 and 6, beats one and three against two and four. Strokes that reach
// past the clip's end are cut there.
void Drums(AudioClip& clip, float at, int beats, std::uint32_t seed) {
    Noise noise(seed);
    const auto n = clip.samples.size();
    for (int b = 0; b < beats * 2; ++b) {  // eighths
        const auto start = static_cast<std::size_t>((at + b * MusicSynth::kBeat / 2) * kRate);
        const bool kick = b % 4 == 0;
        const bool snare = b % 4 == 2;
        float phase = 0.0f;
        float lp = 0.0f;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.25f * kRate) && start + i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            float v = 0.0f;
            if (kick) {
                // The kick's pitch drops from 140 Hz towards 50 Hz. The phase is summed sample by
                // sample because the frequency changes all the time.
                phase += kTwoPi * (50.0f + 90.0f * std::exp(-t * 30.0f)) / kRate;
                v += std::sin(phase) * std::exp(-t * 12.0f);
            }
            // Noise is drawn on every sample, also where there is no snare, as the hat needs it
            // too.
            const float white = noise.Next();
            if (snare) {
                // The snare keeps the low part of the noise and the hat below gets the rest.
                // Without a snare lp stays 0 and the hat is the full white noise.
                lp += 0.6f * (white - lp);
                v += 0.5f * lp * std::exp(-t * 22.0f);
            }
            v += 0.12f * (white - lp) * std::exp(-t * 90.0f);  // the hat on every eighth
            clip.samples[start + i] += v;
        }
    }
}

}  // namespace

std::string_view MusicSynth::ChordName(Chord chord) {
    switch (chord) {
        case Chord::Am:
            return "Am";
        case Chord::F:
            return "F";
        case Chord::C:
            return "C";
        case Chord::G:
            return "G";
    }
    return "";
}

std::string_view MusicSynth::LayerName(Layer layer) {
    switch (layer) {
        case Layer::Pad:
            return "pad";
        case Layer::Bass:
            return "bass";
        case Layer::Arpeggio:
            return "arpeggio";
        case Layer::Melody:
            return "melody";
        case Layer::Melody2:
            return "melody2";
        case Layer::Bell:
            return "bell";
        case Layer::Drums:
            return "drums";
    }
    return "";
}

// The pair is unique, as in "Am/pad", and serves as the clip's resource name, so two layers or
// chords must not share a name.
std::string MusicSynth::BarName(Chord chord, Layer layer) {
    return std::string(ChordName(chord)) + "/" + std::string(LayerName(layer));
}

// Must name the same layers that MakeBar widens: pad, arpeggio and bell.
int MusicSynth::BarChannels(Layer layer) {
    return layer == Layer::Pad || layer == Layer::Arpeggio || layer == Layer::Bell ? 2 : 1;
}

// Each clip is longer than its bar so that the last notes can ring on over the next one. A pad
// fills its clip exactly, held for kBar and released over 0.8 s, and the drums' 0.25 s is the
// length of one stroke.
float MusicSynth::BarSeconds(Layer layer) {
    switch (layer) {
        case Layer::Pad:
            return kBar + 0.8f;
        case Layer::Bell:
            return kBar + 1.0f;
        case Layer::Drums:
            return kBar + 0.25f;
        case Layer::Bass:
        case Layer::Arpeggio:
        case Layer::Melody:
        case Layer::Melody2:
            return kBar + 0.3f;
    }
    return kBar;
}

namespace {

// A bar, mono, or stereo as the director plays it when `wide`.
AudioClip MakeBar(MusicSynth::Chord chord, MusicSynth::Layer layer, bool wide) {
    using Chord = MusicSynth::Chord;
    using Layer = MusicSynth::Layer;
    using M = MusicSynth;
    // In each layer the gains given to Note only balance its notes against each other. Normalize
    // then sets the layer's level, and it follows Widen because widening alters the samples.
    constexpr float kBar = M::kBar;
    constexpr float kBeat = M::kBeat;
    const ChordNotes c = Notes(chord);
    std::string name = M::BarName(chord, layer);
    switch (layer) {
        case Layer::Pad: {
            AudioClip clip = Make(std::move(name), M::BarSeconds(layer));
            for (float note : c.triad) Note(clip, 0.0f, kBar, Midi(note), 0.3f, Voice::Pad);
            if (wide) Widen(clip, 0.011f, 0.5f);
            Normalize(clip, 0.25f * kLevel);
            return clip;
        }
        case Layer::Bass: {
            AudioClip clip = Make(std::move(name), M::BarSeconds(layer));
            // Starts in beats and steps in semitones above the root: root, root, fifth, octave.
            // For Am that is 45, 45, 52, 57.
            const float at[] = {0.0f, 1.5f, 2.0f, 3.0f};
            const float interval[] = {0.0f, 0.0f, 7.0f, 12.0f};
            for (int i = 0; i < 4; ++i)
                Note(clip, at[i] * kBeat, 0.4f, Midi(c.root + interval[i]), 1.0f, Voice::Bass);
            Normalize(clip, 0.35f * kLevel);
            return clip;
        }
        case Layer::Arpeggio: {
            AudioClip clip = Make(std::move(name), M::BarSeconds(layer));
            // Up and down the triad, the second half an octave higher: for Am 57, 60, 64, 60 and
            // then 69, 72, 76, 72.
            const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
            for (int i = 0; i < 8; ++i)
                Note(clip, i * kBeat / 2, 0.2f, Midi(c.triad[order[i]] + (i >= 4 ? 12.0f : 0.0f)),
                     1.0f, Voice::Pluck);
            if (wide) Widen(clip, 0.007f, 0.4f);
            Normalize(clip, 0.2f * kLevel);
            return clip;
        }
        case Layer::Melody:
        case Layer::Melody2: {
            AudioClip clip = Make(std::move(name), M::BarSeconds(layer));
            // A phrase of the tune over each chord, leaning on the chord's tones and moving by
            // step between them; Am has a second phrase, the tune's variation, which answers
            // the first an octave's reach higher. Each ends where any set that may follow can
            // take it up.
            struct Tone {
                // Each tone starts where the one before it ends, and each phrase adds up to the
                // bar's 8 eighths; a new phrase should keep to that.
                int at, length;  // eighths
                float note;      // MIDI
            };
            static constexpr Tone kAm[] = {{0, 2, 76}, {2, 1, 72}, {3, 1, 74},
                                           {4, 2, 76}, {6, 1, 79}, {7, 1, 76}};
            static constexpr Tone kAm2[] = {{0, 1, 81}, {1, 1, 79}, {2, 2, 76},
                                            {4, 1, 74}, {5, 1, 72}, {6, 2, 71}};
            static constexpr Tone kF[] = {
                {0, 3, 77}, {3, 1, 76}, {4, 1, 74}, {5, 1, 72}, {6, 2, 69}};
            static constexpr Tone kC[] = {{0, 1, 72}, {1, 1, 74}, {2, 2, 76},
                                          {4, 1, 79}, {5, 1, 76}, {6, 2, 72}};
            static constexpr Tone kG[] = {{0, 2, 74}, {2, 1, 71}, {3, 1, 67},
                                          {4, 2, 74}, {6, 1, 77}, {7, 1, 76}};
            // Am's phrase is the default. Melody2 is tested before the chord, so it gives the
            // variation whatever chord is passed.
            const Tone* tune = kAm;
            std::size_t count = std::size(kAm);
            if (layer == Layer::Melody2) {
                tune = kAm2;
                count = std::size(kAm2);
            } else if (chord == Chord::F) {
                tune = kF;
                count = std::size(kF);
            } else if (chord == Chord::C) {
                tune = kC;
                count = std::size(kC);
            } else if (chord == Chord::G) {
                tune = kG;
                count = std::size(kG);
            }
            // A tone is held for 0.85 of its written length, which leaves a short gap before the
            // next: one of 2 eighths is held for 1.7. Tones on eighths 0 and 4 are accented.
            const float eighth = kBeat / 2;
            for (std::size_t i = 0; i < count; ++i)
                Note(clip, tune[i].at * eighth, tune[i].length * eighth * 0.85f, Midi(tune[i].note),
                     tune[i].at % 4 == 0 ? 1.0f : 0.8f, Voice::Lead);
            Normalize(clip, 0.2f * kLevel);
            return clip;
        }
        case Layer::Bell: {
            AudioClip clip = Make(std::move(name), M::BarSeconds(layer));
            // The chord's fifth on the second beat, then its root, softer, on the fourth, both two
            // octaves above the triad: 88 and 81 for Am.
            Note(clip, kBeat, 0.1f, Midi(c.triad[2] + 24.0f), 1.0f, Voice::Bell);
            Note(clip, 3 * kBeat, 0.1f, Midi(c.triad[0] + 24.0f), 0.7f, Voice::Bell);
            if (wide) Widen(clip, 0.013f, 0.5f);
            Normalize(clip, 0.15f * kLevel);
            return clip;
        }
        case Layer::Drums: {
            AudioClip clip = Make(std::move(name), M::BarSeconds(layer));
            // The chord goes into the seed, so the bars differ in their noise while each stays the
            // same when rendered again.
            Drums(clip, 0.0f, 4, 0x5eed0000u + static_cast<std::uint32_t>(chord));
            Normalize(clip, 0.4f * kLevel);
            return clip;
        }
    }
    return Make(std::move(name), M::BarSeconds(layer));
}

}  // namespace

AudioClip MusicSynth::Bar(Chord chord, Layer layer) {
    return MakeBar(chord, layer, true);
}

AudioClip MusicSynth::Menu() {
    // Eight bars through the sets' chords twice, every layer of each, the second time with
    // Am's variation of the tune; what rings past the end comes in at the start.
    const Chord chords[] = {Chord::Am, Chord::F, Chord::C, Chord::G};
    // The parts arrive with their levels already set by MakeBar, so the sum keeps the balance
    // between the layers and is not normalised again.
    AudioClip clip = Make("menu", kMenuSeconds);
    const std::size_t n = clip.samples.size();
    for (int bar = 0; bar < 8; ++bar)
        for (Layer layer :
             {Layer::Pad, Layer::Bass, Layer::Arpeggio, Layer::Melody, Layer::Bell, Layer::Drums}) {
            // The loop variable is a copy, so the swap holds for this one pass. Only bar 4, the
            // second Am, takes the variation.
            if (bar == 4 && layer == Layer::Melody) layer = Layer::Melody2;
            // Parts are mixed in mono so that their samples line up one to one with the clip's;
            // the whole mix is widened once at the end, wrapping like the loop.
            const AudioClip part = MakeBar(chords[bar % 4], layer, false);
            // Each bar's start is rounded from its own number, so rounding errors do not add up
            // over the eight bars.
            const auto at = static_cast<std::size_t>(std::lround(bar * kBar * kRate));
            for (std::size_t i = 0; i < part.samples.size(); ++i)
                clip.samples[(at + i) % n] += part.samples[i];
        }
    Widen(clip, 0.013f, 0.5f, true);
    return clip;
}

// Piece 2 plays C and G; any other number gives Am and F under the name "Overworld1". All notes
// wrap, so the tail of the second bar sounds under the first.
AudioClip MusicSynth::Overworld(int piece) {
    const Chord chords[2][2] = {{Chord::Am, Chord::F}, {Chord::C, Chord::G}};
    const int p = piece == 2 ? 1 : 0;
    AudioClip clip = Make(p == 0 ? "Overworld1" : "Overworld2", kLoopSeconds);
    for (int bar = 0; bar < 2; ++bar) {
        const ChordNotes c = Notes(chords[p][bar]);
        const float at = bar * kBar;
        for (float note : c.triad) Note(clip, at, kBar, Midi(note), 0.25f, Voice::Pad, true);
        Note(clip, at, kBar * 0.9f, Midi(c.root), 0.6f, Voice::Bass, true);
        // These are positions in the triad, played an octave up; for Am the eighths run 76, 72,
        // 76, 69, 72, 76, 72, 69.
        const float tune[] = {2, 1, 2, 0, 1, 2, 1, 0};
        for (int i = 0; i < 8; ++i)
            Note(clip, at + i * kBeat / 2, 0.2f, Midi(c.triad[static_cast<int>(tune[i])] + 12.0f),
                 0.35f, Voice::Pluck, true);
    }
    Normalize(clip, 0.3f);
    return clip;
}

AudioClip MusicSynth::Ambient(std::string name) {
    const float seconds = kLoopSeconds;
    AudioClip clip = Make(std::move(name), seconds);
    const auto n = clip.samples.size();
    // Whole cycles over the loop: A1 and E2 with a slow swell.
    const float cyclesA = std::round(Midi(33) * seconds);
    // A whole number of cycles ends the loop at the phase where it began. In a ten-second loop
    // 82.41 Hz would make 824.07 cycles and click at the seam; 824 does not, and the change of
    // pitch is too small to hear.
    const float cyclesE = std::round(Midi(40) * seconds);
    Noise noise(0xa3b1e7u);
    const auto fade = static_cast<std::size_t>(0.5f * kRate);
    // The wind runs half a second longer than the loop, and that extra stretch is what gets
    // blended into the start.
    std::vector<float> wind(n + fade);
    float lp = 0.0f;
    for (float& w : wind) {
        // Such a small factor keeps only the low rumble and makes it very quiet, hence the gain of
        // 6 when it is mixed in.
        lp += 0.02f * (noise.Next() - lp);
        w = lp;
    }
    // What follows the loop's end crossfades into its start, so the wind loops too.
    for (std::size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        float w = wind[i];
        if (i < fade) {
            // At i = 0 the value is wind[n], the direct successor of the loop's last sample; by
            // the end of the fade it is wind[i] alone.
            const float k = static_cast<float>(i) / static_cast<float>(fade);
            w = k * w + (1.0f - k) * wind[n + i];
        }
        // One slow wave per loop between 0.5 and 1, again a whole cycle so that it meets itself.
        // It moves the two tones, not the wind.
        const float swell = 0.75f + 0.25f * std::sin(kTwoPi * u);
        clip.samples[i] =
            swell * (std::sin(kTwoPi * cyclesA * u) + 0.6f * std::sin(kTwoPi * cyclesE * u)) +
            6.0f * w;
    }
    Normalize(clip, 0.25f);
    return clip;
}

// Each variation is three semitones above the last: 76, 79, 82. The second note, at 1.5 times the
// frequency, is a fifth higher and enters while the first still rings.
AudioClip MusicSynth::Coin(int variation) {
    AudioClip clip = Make("coin" + std::to_string(variation), kCoinSeconds);
    const float base = Midi(76.0f + 3.0f * static_cast<float>(variation));
    Note(clip, 0.0f, 0.06f, base, 1.0f, Voice::Bell);
    Note(clip, 0.06f, 0.1f, base * 1.5f, 0.8f, Voice::Bell);
    Normalize(clip, 0.5f);
    return clip;
}

// The variation changes both the noise and its filter: the factor is 0.15 for 0 and 0.25 for 1, so
// higher numbers sound brighter.
AudioClip MusicSynth::Step(int variation) {
    AudioClip clip = Make("step" + std::to_string(variation), kStepSeconds);
    Noise noise(0x57e9u + static_cast<std::uint32_t>(variation));
    float lp = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        lp += (0.15f + 0.1f * static_cast<float>(variation)) * (noise.Next() - lp);
        clip.samples[i] = lp * std::exp(-t * 40.0f);
    }
    Normalize(clip, 0.4f);
    return clip;
}

// Two bell notes a fifth apart, the second 0.12 s later and softer, over the ring of the first.
AudioClip MusicSynth::Chime() {
    AudioClip clip = Make("chime", kChimeSeconds);
    Note(clip, 0.0f, 0.1f, Midi(81), 1.0f, Voice::Bell);
    Note(clip, 0.12f, 0.1f, Midi(88), 0.8f, Voice::Bell);
    Normalize(clip, 0.4f);
    return clip;
}

AudioClip MusicSynth::Loading() {
    AudioClip clip = Make("loading", kLoadingSeconds);
    // Am and F under the climb, a bar each, twice over the fill; the notes rise a step a beat.
    const ChordNotes chords[] = {Notes(Chord::Am), Notes(Chord::F), Notes(Chord::C),
                                 Notes(Chord::G)};
    // The four chords share the fill equally, so the climb lasts as long as the fill whatever its
    // length.
    const float bar = kLoadingFill / 4.0f;
    for (int b = 0; b < 4; ++b) {
        const ChordNotes& c = chords[b];
        for (float note : c.triad) Note(clip, b * bar, bar, Midi(note), 0.12f, Voice::Pad);
        Note(clip, b * bar, bar * 0.9f, Midi(c.root + 12.0f), 0.25f, Voice::Bass);
        // One pluck per quarter of the bar: three triad notes an octave up, then the first one two
        // octaves up, so Am climbs 69, 72, 76, 81. Each bar is louder than the last, from 0.2 to
        // 0.35.
        for (int i = 0; i < 4; ++i)
            Note(clip, b * bar + i * bar / 4.0f, 0.25f,
                 Midi(c.triad[static_cast<std::size_t>(i % 3)] + 12.0f * (1 + i / 3)),
                 0.2f + 0.05f * static_cast<float>(b), Voice::Pluck);
    }
    // The two notes of Chime, with the same gap, start exactly when the fill is complete.
    Note(clip, kLoadingFill, 0.1f, Midi(81), 0.6f, Voice::Bell);
    Note(clip, kLoadingFill + 0.12f, 0.1f, Midi(88), 0.5f, Voice::Bell);
    Widen(clip, 0.011f, 0.5f);
    // As loud as the menus' tune that follows it; its chime peaks over the climb.
    Normalize(clip, 1.25f * kLevel);
    return clip;
}

// Noise swelling and fading along half a sine, so it starts and ends near silence. The filter
// opens from 0.05 to 0.35 on the way, which brightens the sound as it passes.
AudioClip MusicSynth::Whoosh() {
    AudioClip clip = Make("whoosh", kWhooshSeconds);
    Noise noise(0x3005u);
    float lp = 0.0f;
    const auto n = clip.samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        lp += (0.05f + 0.3f * u) * (noise.Next() - lp);
        clip.samples[i] = lp * std::sin(std::numbers::pi_v<float> * u);
    }
    Normalize(clip, 0.4f);
    return clip;
}

}  // namespace app
