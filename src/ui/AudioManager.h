// The UI's sounds. Listens to the view and button streams: a view that starts an animated
// show or hide plays the view cue, a button click plays the click. The "Dojo" view fades the
// background music out over 1 s when it shows and back to full over 2 s when it hides, each
// fade starting from wherever the other left the volume. Instant shows and hides, double and
// long clicks make no sound.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/TweenHandle.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"
#include "platform/ui/Signals.h"
#include "ui/Singleton.h"

class AudioManager : public Singleton<AudioManager> {
  public:
    platform::Ref<platform::AudioSource> bgmAudioSource;
    const platform::AudioClip* viewShowSound = nullptr;
    const platform::AudioClip* buttonClickSound = nullptr;
    platform::Ref<platform::AudioSource> audioSource;

    void PlayButtonClickSound();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnViewSignal(const platform::Signal& signal);
    void OnButtonSignal(const platform::Signal& signal);
    void FadeMusic(float to, float seconds);

    platform::SignalReceiver butonReceiver;
    platform::SignalReceiver viewReceiver;
    platform::TweenHandle musicFade_;
};
