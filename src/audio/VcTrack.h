// One music channel: a pair of audio sources on one object that take new clips in turn, so
// the clip before (the tail of the last bar) rings on while the next one starts. Both sources
// always carry the track's volume and pan. A volume ramp runs on two System timers of VoTime:
// a per-frame step and a one-shot end that lands exactly on the target and may call back.
//
// A plain object, not a component; the sources belong to the object given at construction.
// Its timers hold it weakly, so a track that goes away takes its ramp with it.
#pragma once

#include <string_view>

#include "audio/VoCanary.h"
#include "framework/Delegate.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"

namespace Vo {

class VcTrack : public platform::Object {
  public:
    // Adds audioSource1, then audioSource2, to `object`; they keep the platform's defaults
    // (on the music bus) until the track sets them.
    VcTrack(VoCanary::TrackType type, platform::GameObject& object);

    platform::Ref<platform::AudioSource> audioSource1;
    platform::Ref<platform::AudioSource> audioSource2;
    VoCanary::TrackType type = VoCanary::TrackType::Ruby;
    float volumeTarget = 0.0f;
    float volumeChangePerSecond = 0.0f;
    VoidDelegate onChangeComplete;

    // The source playback addresses; audioSource1 until one has been chosen.
    platform::AudioSource* CurrentAudioSource();

    float Volume() const { return _Volume; }
    void SetVolume(float volume);  // clamped into 0..1, given to both sources
    float Pan() const { return _Pan; }
    void SetPan(float pan);  // clamped into -1..1, given to both sources

    // Switches to the other source, stops it, sets its loop flag and gives it the clip; the
    // source left keeps playing.
    void SetClip(const platform::AudioClip* audioClip, bool loop);
    // SetClip, then starts it (after `delay` seconds when not 0) when there is a clip.
    void SetAndPlayClip(const platform::AudioClip* audioClip, bool loop, float delay);
    void Play();
    void FadeIn(float time, float startVolume);
    void FadeOut(float time);  // to 0, then StopAll
    void StopAll();            // clips, loop flags and the volume stay
    // Starts, restarts (timers keyed by callback) or, with time 0, cancels a ramp.
    void SetVolumeTarget(float target, float timeToChange, VoidDelegate onComplete);

    // The name the sources' plays carry in the trace.
    void SetTraceName(std::string_view name);

  private:
    void SwitchAudioSource();
    void RunVolumeChange();
    void EndVolumeChange();

    platform::Ref<platform::AudioSource> _currentAudioSource;
    float _Volume = 1.0f;
    float _Pan = 0.0f;
};

}  // namespace Vo
