// The SDL audio device behind the player's AudioMixer: SDL's callback pulls mixed audio from
// the mixer on SDL's own thread, and the game thread only tells the mixer, once a frame, what
// the audio sources did.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/devices/AudioMixer.h"
#include "platform/devices/AudioMixerFeed.h"

namespace platform::sdl {

class SdlMixer {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kDeviceFrames = 512;  // about 11 ms a callback
    static constexpr int kLeadFrames = 1024;   // about 21 ms mixed ahead

    // False, with `why` set, when there is no sound device: the game then plays silently.
    bool Open(std::string& why);
    void Close();
    ~SdlMixer() { Close(); }

    // After each frame of the game.
    void Sync(float dt);

    const AudioMixer* mixer() const { return mixer_.get(); }

  private:
    static void Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<AudioMixerFeed> feed_;
};

}  // namespace platform::sdl
