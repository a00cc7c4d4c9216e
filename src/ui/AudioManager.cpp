/*
 * Plays interface cues and fades the music in answer to view and button signals. Awake sets the
 * handlers once; enabling and disabling only connect and disconnect the receivers, so a disabled
 * manager hears nothing, though a fade already running goes on until it ends or the manager is
 * destroyed.
 */
#include "ui/AudioManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

constexpr float kMusicOutSeconds = 1.0f;
constexpr float kMusicInSeconds = 2.0f;

}  // namespace

void AudioManager::Awake() {
    audioSource = gameObject().GetComponent<platform::AudioSource>();
    viewReceiver.SetHandler([this](const platform::Signal& s) { OnViewSignal(s); });
    butonReceiver.SetHandler([this](const platform::Signal& s) { OnButtonSignal(s); });
    // The base call registers this object as the instance that lookups return.
    Singleton<AudioManager>::Awake();
}

void AudioManager::OnEnable() {
    viewReceiver.Connect(platform::SignalStream::Views());
    butonReceiver.Connect(platform::SignalStream::Buttons());
}

void AudioManager::OnDisable() {
    viewReceiver.Disconnect();
    butonReceiver.Disconnect();
}

void AudioManager::OnDestroy() {
    musicFade_.Kill();
}

void AudioManager::PlayButtonClickSound() {
    if (platform::AudioSource* source = audioSource.Get())
        source->PlayOneShot(buttonClickSound, 1.0f);
}

// Showing and hiding share one cue, and it plays before the name check, so the "Dojo" view gets
// both cue and fade. Other commands are dropped.
void AudioManager::OnViewSignal(const platform::Signal& signal) {
    const platform::ViewSignalData* view = signal.view;
    if (!view) return;
    const bool show = view->command == platform::ViewCommand::Show;
    if (!show && view->command != platform::ViewCommand::Hide) return;
    if (platform::AudioSource* source = audioSource.Get()) source->PlayOneShot(viewShowSound, 1.0f);
    if (view->name != "Dojo") return;
    if (show)
        FadeMusic(0.0f, kMusicOutSeconds);
    else
        FadeMusic(1.0f, kMusicInSeconds);
}

void AudioManager::OnButtonSignal(const platform::Signal& signal) {
    if (signal.button && signal.button->trigger == platform::ButtonTrigger::Click)
        PlayButtonClickSound();
}

// The duration is fixed whatever the distance: turned back at volume 0.5, the music still takes
// the full 2 s to reach 1.
void AudioManager::FadeMusic(float to, float seconds) {
    platform::AudioSource* music = bgmAudioSource.Get();
    if (!music) return;
    // "Any tween on the source": the music's only tween is this fade.
    engine().tweens().KillTarget(music);
    musicFade_.Kill();
    // The tween outlives this call, so it keeps a weak handle and skips the write if the source is
    // gone.
    const platform::Ref<platform::AudioSource> target = bgmAudioSource;
    musicFade_ = engine()
                     .tweens()
                     .To(music->volume, to, seconds,
                         [target](float v) {
                             if (platform::AudioSource* s = target.Get()) s->volume = v;
                         })
                     .SetTarget(music);
}
