/*
 * Plays clips on two alternating sources and ramps their shared volume. SetClip switches sources
 * before it touches anything, so the clip before rings on. SetVolumeTarget works out a rate and
 * registers two timers: RunVolumeChange moves the volume each frame, and EndVolumeChange sets the
 * exact target, removes both timers and calls back. A new ramp replaces the running one together
 * with its callback.
 */
#include "audio/VcTrack.h"

#include <algorithm>
#include <cmath>

#include "framework/VoTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Vo {

using platform::AudioSource;

VcTrack::VcTrack(VoCanary::TrackType trackType, platform::GameObject& object) : type(trackType) {
    audioSource1 = &object.AddComponent<AudioSource>();
    audioSource2 = &object.AddComponent<AudioSource>();
    audioSource1->bus = platform::AudioBus::Music;
    audioSource2->bus = platform::AudioBus::Music;
}

AudioSource* VcTrack::CurrentAudioSource() {
    if (!_currentAudioSource) _currentAudioSource = audioSource1;
    return _currentAudioSource.Get();
}

void VcTrack::SetVolume(float volume) {
    // NaN is caught first because std::clamp would let it through.
    _Volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (AudioSource* s = audioSource1.Get()) s->volume = _Volume;
    if (AudioSource* s = audioSource2.Get()) s->volume = _Volume;
}

void VcTrack::SetPan(float pan) {
    _Pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    if (AudioSource* s = audioSource1.Get()) s->pan = _Pan;
    if (AudioSource* s = audioSource2.Get()) s->pan = _Pan;
}

void VcTrack::SwitchAudioSource() {
    // The stored choice, not CurrentAudioSource: a fresh track's first clip goes to source 2.
    if (_currentAudioSource && _currentAudioSource.Get() == audioSource2.Get())
        _currentAudioSource = audioSource1;
    else
        _currentAudioSource = audioSource2;
}

void VcTrack::SetClip(const platform::AudioClip* audioClip, bool loop) {
    SwitchAudioSource();
    AudioSource* s = _currentAudioSource.Get();
    if (!s) return;
    // This source may still be playing the clip from two switches ago.
    s->Stop();
    s->loop = loop;
    s->clip = audioClip;
}

void VcTrack::SetAndPlayClip(const platform::AudioClip* audioClip, bool loop, float delay) {
    SetClip(audioClip, loop);
    AudioSource* s = _currentAudioSource.Get();
    // Without a clip the switch has still happened, and the newly chosen source stays silent.
    if (!s || !s->clip) return;
    if (delay != 0.0f)
        s->PlayDelayed(delay);
    else
        s->Play();
}

void VcTrack::Play() {
    AudioSource* s = CurrentAudioSource();
    if (s && s->clip) s->Play();
}

void VcTrack::FadeIn(float time, float startVolume) {
    // Set before the ramp, whose rate is taken from the current volume: from 0.2 over 4 seconds it
    // is 0.2 per second.
    SetVolume(startVolume);
    SetVolumeTarget(1.0f, time, nullptr);
}

void VcTrack::FadeOut(float time) {
    SetVolumeTarget(0.0f, time, VoidDelegate::Bind<&VcTrack::StopAll>(*this));
}

void VcTrack::StopAll() {
    if (AudioSource* s = audioSource1.Get()) s->Stop();
    if (AudioSource* s = audioSource2.Get()) s->Stop();
}

void VcTrack::SetVolumeTarget(float target, float timeToChange, VoidDelegate onComplete) {
    onChangeComplete = onComplete;
    volumeTarget = target;
    const auto step = VoidDelegate::Bind<&VcTrack::RunVolumeChange>(*this);
    const auto end = VoidDelegate::Bind<&VcTrack::EndVolumeChange>(*this);
    if (timeToChange != 0.0f) {
        // Signed rate: from 1.0 to 0.3 over 20 seconds gives -0.035 per second.
        volumeChangePerSecond = (volumeTarget - _Volume) / timeToChange;
        VoTime::Add(VoTime::TimeSpaceType::System, step, 0.0f, 0);
        VoTime::Add(VoTime::TimeSpaceType::System, end, timeToChange, 1);
    } else {
        // With time 0 the volume jumps and pending timers go; onComplete is stored but not called.
        SetVolume(volumeTarget);
        VoTime::Remove(step);
        VoTime::Remove(end);
    }
}

void VcTrack::RunVolumeChange() {
    // An overshoot past 0 or 1 is clamped by SetVolume; one past a target in between is put right
    // by EndVolumeChange.
    SetVolume(_Volume + volumeChangePerSecond * platform::Time::deltaTime());
}

void VcTrack::EndVolumeChange() {
    SetVolume(volumeTarget);
    // Both timers go before the callback, so that a ramp it starts on this track registers
    // afresh; re-armed, the end timer would be removed as the one-shot it was.
    VoTime::Remove(VoidDelegate::Bind<&VcTrack::RunVolumeChange>(*this));
    VoTime::Remove(VoidDelegate::Bind<&VcTrack::EndVolumeChange>(*this));
    // Copied because the callback may start a new ramp, which overwrites onChangeComplete while
    // the old one is still running.
    const VoidDelegate complete = onChangeComplete;
    if (complete) complete();
}

void VcTrack::SetTraceName(std::string_view name) {
    if (AudioSource* s = audioSource1.Get()) s->track = std::string(name);
    if (AudioSource* s = audioSource2.Get()) s->track = std::string(name);
}

}  // namespace Vo
