#include "platform/sdl/SdlMixer.h"

namespace platform::sdl {

bool SdlMixer::Open() {
    mixer_ = std::make_unique<AudioMixer>(kSampleRate, kLeadFrames);
    feed_ = std::make_unique<AudioMixerFeed>(*mixer_);
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &SdlMixer::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware wants, off our thread.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        feed_.reset();
        mixer_.reset();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlMixer::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    feed_.reset();
    mixer_.reset();
}

void SdlMixer::Sync(float dt) {
    if (feed_) feed_->Sync(dt);
}

void SdlMixer::Callback(void* self, Uint8* stream, int bytes) {
    auto* m = static_cast<SdlMixer*>(self);
    m->mixer_->Render(reinterpret_cast<float*>(stream),
                      bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace platform::sdl
