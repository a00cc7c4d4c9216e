#include "platform/sdl/SdlMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/devices/AudioSource.h"

namespace platform::sdl {

bool SdlMixer::Open() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    frequency_ = have.freq;
    buffer_.reserve(static_cast<std::size_t>(frequency_));  // a second of headroom
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlMixer::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlMixer::MixFrame(float dt) {
    if (device_ == 0 || dt <= 0.0f) return;
    const double wanted = static_cast<double>(dt) * frequency_ + carry_;
    const int frames = static_cast<int>(wanted);
    carry_ = wanted - frames;
    if (frames <= 0) return;
    buffer_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);

    for (const AudioSource* src : AudioSource::All()) {
        if (src->mute) continue;
        const auto& main = src->mainVoice();
        if (main.active && main.clip && main.delay <= 0.0)
            MixVoice(*main.clip, main.position, dt * main.pitch, main.pitch, src->volume, src->pan,
                     src->loop, frames);
        for (const auto& v : src->oneShots())
            if (v.active && v.clip)
                MixVoice(*v.clip, v.position, dt * v.pitch, v.pitch, src->volume * v.volume,
                         src->pan, false, frames);
    }
    for (float& s : buffer_) s = std::clamp(s, -1.0f, 1.0f);

    // Keep latency bounded: when the device falls behind, drop this frame's audio.
    const Uint32 queued = SDL_GetQueuedAudioSize(device_);
    const Uint32 limit = static_cast<Uint32>(frequency_ / 8) * 2 * sizeof(float);
    if (queued < limit)
        SDL_QueueAudio(device_, buffer_.data(),
                       static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void SdlMixer::MixVoice(const AudioClip& clip, double endPos, double span, float pitch, float gain,
                        float pan, bool looping, int frames) {
    const int clipFrames = clip.sampleFrames();
    if (clipFrames <= 1 || clip.frequency <= 0) return;
    const double length = clip.length();
    double start = endPos - span;
    if (!looping && start < 0.0) start = 0.0;
    const double step = static_cast<double>(pitch) / frequency_;  // clip seconds per out frame
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);
    for (int i = 0; i < frames; ++i) {
        double t = start + step * i;
        if (looping) {
            t = std::fmod(t, length);
            if (t < 0.0) t += length;
        } else if (t >= length) {
            break;
        }
        const double f = t * clip.frequency;
        const int a = std::min(static_cast<int>(f), clipFrames - 1);
        const int b = std::min(a + 1, clipFrames - 1);
        const float frac = static_cast<float>(f - a);
        float s = 0.0f;
        for (int c = 0; c < clip.channels; ++c) {
            const float sa = clip.samples[static_cast<std::size_t>(a * clip.channels + c)];
            const float sb = clip.samples[static_cast<std::size_t>(b * clip.channels + c)];
            s += sa + (sb - sa) * frac;
        }
        s /= static_cast<float>(clip.channels);
        buffer_[static_cast<std::size_t>(i) * 2] += s * left;
        buffer_[static_cast<std::size_t>(i) * 2 + 1] += s * right;
    }
}

}  // namespace platform::sdl
