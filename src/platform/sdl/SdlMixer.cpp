#include "platform/sdl/SdlMixer.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace platform::sdl {
namespace {

#if defined(__linux__)
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card the ALSA library prints a screenful of its own lines while SDL looks
// for a device; the player says in one line that it plays silently instead.
void QuietAlsa() {
#if defined(__linux__)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsa);
    // The library stays loaded (SDL holds it), and with it the handler.
    dlclose(alsa);
#endif
}

}  // namespace

bool SdlMixer::Open(std::string& why) {
    QuietAlsa();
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
        why = SDL_GetError();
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
