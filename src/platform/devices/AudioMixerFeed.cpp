#include "platform/devices/AudioMixerFeed.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/devices/AudioSource.h"

namespace platform {

AudioMixerFeed::Track* AudioMixerFeed::Find(const AudioSource* source, int voice) {
    for (int i = 0; i < count_; ++i)
        if (tracks_[i].source == source && tracks_[i].voice == voice) return &tracks_[i];
    return nullptr;
}

void AudioMixerFeed::Sync(double /*dt*/) {
    for (int b = 0; b < kAudioBusCount; ++b) {
        const float gain = AudioBuses::Gain(static_cast<AudioBus>(b));
        if (gain != busGain_[static_cast<std::size_t>(b)]) {
            busGain_[static_cast<std::size_t>(b)] = gain;
            mixer_.SetBusGain(static_cast<AudioBus>(b), gain);
        }
    }
    if (AudioRooms::Current() != room_) {
        room_ = AudioRooms::Current();
        mixer_.SetRoom(AudioRooms::Shape(room_));
    }
    const Vec3 listener = Camera::MainPosition();
    for (int i = 0; i < count_; ++i) tracks_[i].seen = false;

    for (const AudioSource* src : AudioSource::All()) {
        bool placed = false;  // the pan is worked out once, for a source that sounds
        float pan = 0.0f;
        for (int index = 0; index <= AudioSource::kMaxOneShots; ++index) {
            const AudioSource::Voice& v =
                index == 0 ? src->mainVoice()
                           : src->oneShots()[static_cast<std::size_t>(index - 1)];
            if (!v.active) {
                // Ran to its end in the game: the mixer, a little behind, plays the tail.
                if (v.ranOut)
                    if (Track* t = Find(src, index); t && t->serial == v.serial) t->ranOut = true;
                continue;
            }
            if (!v.clip) continue;
            if (!placed) {
                placed = true;
                pan = src->pan;
                if (src->bus == AudioBus::Effects && panHalfWidth > 0.0f)
                    pan += (WorldPosition(src->gameObject()).x - listener.x) / panHalfWidth;
                pan = std::clamp(pan, -1.0f, 1.0f);
            }
            AudioMixer::Mix mix;
            // The main voice follows the source's volume as it changes; a one-shot keeps the
            // volume it started with.
            mix.gain = src->mute ? 0.0f : (index == 0 ? src->volume : v.volume);
            mix.pan = pan;
            mix.spatialBlend = src->spatialBlend;
            if (src->spatialBlend > 0.0f) mix.attenuation = src->DistanceGain(listener);
            Track* t = Find(src, index);
            if (t && t->serial != v.serial) {
                mixer_.Stop(t->handle);  // replaced by a new start
                t->handle = 0;
            }
            if (!t) {
                if (count_ == kMaxTracks) continue;
                t = &tracks_[count_++];
                *t = Track{};
                t->source = src;
                t->voice = index;
            }
            if (t->handle == 0 || t->serial != v.serial) {
                t->serial = v.serial;
                t->mix = mix;
                t->handle =
                    mixer_.Start(*v.clip, v.pitch, index == 0 && src->loop, v.delay, src->bus, mix);
            } else if (!(t->mix == mix)) {
                t->mix = mix;
                mixer_.Change(t->handle, mix);
            }
            t->seen = true;
        }
    }

    for (int i = 0; i < count_;) {
        Track& t = tracks_[i];
        if (t.seen) {
            ++i;
            continue;
        }
        // Gone from the game: stopped, looping or not, unless it ran out by itself.
        if (!t.ranOut) mixer_.Stop(t.handle);
        tracks_[i] = tracks_[--count_];
    }
}

}  // namespace platform
