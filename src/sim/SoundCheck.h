// Sounds rendered offline through the mixer, and the figures a listener's ear cares about:
// the peak before the limiter, how much of the energy lies above 1 kHz, how long the sound
// takes to fall 40 dB, how alike the two ears are, and a coarse spectrum that tells one
// weapon's sound from another's. `weaponsim sound-report` prints them and the tests hold every
// catalogue weapon to its ranges; loudness and true peak come from the report's own library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/data/Catalogue.h"
#include "platform/devices/AudioBus.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioRoom.h"

namespace app {

class SoundCheck {
  public:
    static constexpr int kRate = 48000;  // the desktop mixer's
    static constexpr int kBands = 24;    // third-octave bands, 100 Hz to 20 kHz

    struct Take {
        const platform::AudioClip* clip = nullptr;
        platform::AudioRoom room = platform::AudioRoom::None;
        platform::AudioBus bus = platform::AudioBus::Effects;
        float volume = 1.0f;
        float pan = 0.0f;
        bool loop = false;
        double delay = 0.0;        // seconds before it starts
        double playSeconds = 0.0;  // a loop plays this long before it stops; 0: its length
        double seconds = 2.0;      // rendered in all, so that a tail has room
    };
    struct Render {
        std::vector<float> stereo;  // interleaved
        float peakBeforeLimiter = 0.0f;
        std::uint64_t limitedFrames = 0;
    };
    // Several takes started together, in one mixer.
    static Render Play(const std::vector<Take>& takes);

    struct Figures {
        double peakDb = -300.0;     // before the limiter, dBFS
        double highShare = 0.0;     // of the energy, above 1 kHz
        double onsetMs = 0.0;       // from the first sound to half the peak
        double decaySeconds = 0.0;  // from the peak (or a loop's stop) until 40 dB under it
        double correlation = 1.0;   // of the two ears: 1 mono
        double loudestDb = -300.0;  // the loudest 400 ms, RMS of both ears (unweighted)
        std::array<double, kBands> bandsDb{};  // the spectrum's shape, relative to its loudest
    };
    // `stopSeconds`: where a loop was stopped, from which its decay counts.
    static Figures Measure(const Render& render, double stopSeconds = 0.0);
    // The root mean square of the two shapes' differences, in dB.
    static double Distance(const Figures& a, const Figures& b);

    // Each catalogue weapon's own sound as its dojo plays it: a gun's shot once, a saber's hum
    // for a second and a half; in the room of the dojo's first backdrop, in the middle.
    struct Weapon {
        std::string name;
        Catalogue::Family family = Catalogue::Family::Rifle;
        platform::AudioClip clip;
        platform::AudioRoom room = platform::AudioRoom::None;
        Take take;  // points at `clip`: keep the record where it is
        Render render;
        Figures figures;
    };
    static std::vector<Weapon> Weapons(const Catalogue& catalogue);
    // How a dojo plays the weapon's sound, in `room`.
    static Take TakeOf(const Weapon& weapon, platform::AudioRoom room);
    // The menu's music as it plays, once through its loop (the director's layers are silent
    // unless something raises them).
    struct Music {
        std::vector<platform::AudioClip> clips;
        Render render;
        Figures figures;
    };
    static Music MenuMusic();
    // The loading screen's music, once through.
    static Music LoadingMusic();
    // The room a family's dojo opens with.
    static platform::AudioRoom DojoRoom(Catalogue::Family family);
};

}  // namespace app
