// The music director's music, made in code like the weapons' sounds: four sets of layered
// bars in A minor at 100 beats a minute (Am, F, C, G; a bar is 2.4 s), two looping rendered
// pieces, an ambient loop and a few short effects. Mono, 22050 Hz, deterministic.
#pragma once

#include <string>
#include <string_view>

#include "platform/devices/AudioClip.h"

namespace app {

class MusicSynth {
  public:
    static constexpr int kSampleRate = 22050;
    static constexpr float kBeat = 0.6f;
    static constexpr float kBar = 4 * kBeat;

    enum class Chord { Am, F, C, G };
    // Set layers. Each rings out a little past the bar, so a bar's tail overlaps the next.
    enum class Layer { Pad, Bass, Arpeggio, Melody, Melody2, Bell, Drums };

    static platform::AudioClip Bar(Chord chord, Layer layer);
    // Two bars that loop without a seam: "Overworld1" (Am, F), "Overworld2" (C, G).
    static platform::AudioClip Overworld(int piece);
    // A drone with wind, looping without a seam, named `name`.
    static platform::AudioClip Ambient(std::string name);
    // Short effects: a coin blip in three pitches, a soft step in two, a chime, a whoosh.
    static platform::AudioClip Coin(int variation);
    static platform::AudioClip Step(int variation);
    static platform::AudioClip Chime();
    static platform::AudioClip Whoosh();

    static std::string_view ChordName(Chord chord);
    static std::string_view LayerName(Layer layer);
};

}  // namespace app
