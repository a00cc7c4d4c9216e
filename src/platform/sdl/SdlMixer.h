// Mixes every playing AudioSource voice into the SDL audio queue on the main thread, once a
// frame, for the stretch of clip each voice advanced during that frame: volume, pan, pitch
// (by linear resampling), loops and delayed starts all come from the sources themselves.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform {
class AudioSource;
struct AudioClip;
}  // namespace platform

namespace platform::sdl {

class SdlMixer {
  public:
    bool Open();
    void Close();
    ~SdlMixer() { Close(); }

    // Queues the audio of the frame that just ran for `dt` seconds.
    void MixFrame(float dt);

  private:
    void MixVoice(const AudioClip& clip, double endPos, double span, float pitch, float gain,
                  float pan, bool looping, int frames);

    SDL_AudioDeviceID device_ = 0;
    int frequency_ = 44100;
    double carry_ = 0.0;
    std::vector<float> buffer_;  // interleaved stereo
};

}  // namespace platform::sdl
