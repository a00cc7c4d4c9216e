// Tells an AudioMixer, once a frame on the game thread, what the audio sources are doing: a
// voice that started is started in the mixer, a changed volume or pan is passed on, a voice
// the game stopped (or whose source went away) is stopped, looping or not. A voice that ran
// to its end is left to finish in the mixer, which plays a little behind the game. The buses'
// gains follow AudioBuses, and a positional source is attenuated by its distance from the
// main camera. An effect is panned by where its object stands across the screen, and the
// effects bus is heard in the room that AudioRooms names. Allocates nothing after
// construction.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/AudioMixer.h"

namespace platform {

class AudioSource;
struct AudioClip;

class AudioMixerFeed {
  public:
    explicit AudioMixerFeed(AudioMixer& mixer) : mixer_(mixer) {}

    // After each frame.
    void Sync(double dt);

    int trackedVoices() const { return count_; }

    // Half the screen's width in world units, left or right of the camera: an effect that far
    // out is panned fully to that side (on top of its source's own pan).
    float panHalfWidth = 180.0f;

  private:
    struct Track {
        const AudioSource* source = nullptr;
        int voice = 0;  // 0 the main voice, 1.. the one-shots
        std::uint32_t serial = 0;
        AudioMixer::Handle handle = 0;
        AudioMixer::Mix mix;
        bool seen = false;
        bool ranOut = false;  // its voice reached its end in the game
    };
    static constexpr int kMaxTracks = AudioMixer::kMaxVoices * 2;

    Track* Find(const AudioSource* source, int voice);

    AudioMixer& mixer_;
    std::array<float, kAudioBusCount> busGain_{1.0f, 1.0f};  // as last sent to the mixer
    AudioRoom room_ = AudioRoom::None;
    std::array<Track, kMaxTracks> tracks_{};
    int count_ = 0;
};

}  // namespace platform
