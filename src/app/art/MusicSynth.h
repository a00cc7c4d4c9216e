// The music director's music, made in code like the weapons' sounds: four sets of layered
// bars in A minor at 100 beats a minute (Am, F, C, G; a bar is 2.4 s) whose melody layers carry
// a tune, a phrase over each chord and a variation over Am; two looping rendered pieces, an
// ambient loop and a few short effects. Mono, 48 kHz like the mixer, deterministic.
#pragma once

#include <string>
#include <string_view>

#include "platform/devices/AudioClip.h"

namespace app {

class MusicSynth {
  public:
    static constexpr int kSampleRate = 48000;  // the mixer's
    static constexpr float kBeat = 0.6f;
    static constexpr float kBar = 4 * kBeat;

    enum class Chord { Am, F, C, G };
    // Set layers. Each rings out a little past the bar, so a bar's tail overlaps the next.
    enum class Layer { Pad, Bass, Arpeggio, Melody, Melody2, Bell, Drums };

    static platform::AudioClip Bar(Chord chord, Layer layer);
    // The sets' bars as one seamless loop, in stereo: Am, F, C, G twice over, the second time
    // with the tune's variation. The menus play it while the director's layers are silent.
    static constexpr float kMenuSeconds = 8 * kBar;
    static platform::AudioClip Menu();
    // A bar's name ("Am/pad"), length and channels (the pad, arpeggio and bell are stereo),
    // known without making it.
    static std::string BarName(Chord chord, Layer layer);
    static float BarSeconds(Layer layer);
    static int BarChannels(Layer layer);
    static constexpr float kLoopSeconds = 2 * kBar;  // the rendered pieces and the ambient loop
    static constexpr float kCoinSeconds = 0.25f;
    static constexpr float kStepSeconds = 0.12f;
    static constexpr float kChimeSeconds = 1.2f;
    static constexpr float kWhooshSeconds = 0.4f;
    // Two bars that loop without a seam: "Overworld1" (Am, F), "Overworld2" (C, G).
    static platform::AudioClip Overworld(int piece);
    // A drone with wind, looping without a seam, named `name`.
    static platform::AudioClip Ambient(std::string name);
    // Short effects: a coin blip in three pitches, a soft step in two, a chime, a whoosh.
    static platform::AudioClip Coin(int variation);
    static platform::AudioClip Step(int variation);
    static platform::AudioClip Chime();
    // The loading screen's, in stereo: a slow climb of plucked notes over a swelling pad while
    // the bar fills, and a chime as it completes.
    static constexpr float kLoadingSeconds = 9.5f;
    static constexpr float kLoadingFill = 8.0f;  // when the loading bar is full
    static platform::AudioClip Loading();
    static platform::AudioClip Whoosh();

    static std::string_view ChordName(Chord chord);
    static std::string_view LayerName(Layer layer);
};

}  // namespace app
