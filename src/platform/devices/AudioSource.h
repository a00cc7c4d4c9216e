// A sound emitter on an object: one main clip (Play/Stop, optional loop, delayed start) and
// up to kMaxOneShots overlapping one-shots. Playback positions advance with unscaled frame
// time (times pitch) in the headless runtime, so "is playing" and a clip's length hold
// without a sound device; the desktop mixer reads the same voices.
//
// Several sources may sit on one object. Spatial settings (blend, distances, roll-off) shape
// what the listener at the main camera hears in the desktop mixer; the headless runtime keeps
// them as set. Doppler is kept but not applied: nothing here moves fast enough to bend pitch.
//
// Trace: "sound" {source, clip, pitch, volume} for Play and PlayOneShot (Play adds
// "loop":true when looping, PlayDelayed also "delay"), "sound_stop" {source} for Stop when
// something was playing; both add "track" when the source has one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/devices/AudioBus.h"
#include "platform/devices/AudioClip.h"

namespace platform {

class AudioSource : public Component {
  public:
    static constexpr int kMaxOneShots = 8;

    struct Voice {
        const AudioClip* clip = nullptr;
        float volume = 1.0f;
        float pitch = 1.0f;   // fixed when the voice starts, like the platform does
        double position = 0;  // seconds into the clip
        double delay = 0;     // seconds before it starts (main voice only)
        bool active = false;
        int startFrame = 0;        // time runs for a voice from the frame after its start
        std::uint32_t serial = 0;  // start order, to find the oldest one-shot
        bool ranOut = false;       // ended by reaching its end, not by a stop
    };

    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;  // -1 left .. 1 right
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    AudioBus bus = AudioBus::Effects;  // the mixer group whose gain scales it
    float dopplerLevel = 1.0f;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully positional
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    enum class RolloffMode : std::uint8_t { Logarithmic, Linear };
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    std::string track;  // the music track it plays for, in the trace; empty for none

    // The distance gain toward which spatialBlend leans, for a listener at `listener`.
    float DistanceGain(Vec3 listener) const;

    void Play();
    void PlayDelayed(float seconds);
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    void Stop();  // the main voice and every one-shot
    bool isPlaying() const;
    float time() const;  // playback position of the main clip in seconds

    const Voice& mainVoice() const { return main_; }
    const std::array<Voice, kMaxOneShots>& oneShots() const { return oneShots_; }

    ~AudioSource() override;

    // Every enabled source on an active object, for the desktop mixer.
    static const std::vector<AudioSource*>& All();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // False once the voice has ended.
    static bool Advance(Voice& v, double dt, bool looping);
    void StartMain(float delay, bool delayed);
    void Silence();
    void Register();
    void Unregister();
    static void Compact();
    Voice main_;
    std::array<Voice, kMaxOneShots> oneShots_{};
    // Bit i: oneShots_[i].active, so a frame touches only the voices that sound.
    std::uint8_t activeShots_ = 0;
    static_assert(kMaxOneShots <= 8, "one bit per one-shot");
    std::uint32_t serial_ = 0;
    std::ptrdiff_t registryIndex_ = -1;  // in All(); -1 while not on it
};

}  // namespace platform
