// A sound emitter on an object: one main clip (Play/Stop, optional loop, delayed start) and
// up to kMaxOneShots overlapping one-shots. Playback positions advance with unscaled frame
// time (times pitch) in the headless runtime, so "is playing" and a clip's length hold
// without a sound device; the desktop mixer reads the same voices.
//
// A voice costs nothing per frame: it catches up on the frames since it was last read when
// it is read, frame by frame as a per-frame update in the source's place in the update walk
// would have moved it, so it reads the same at any moment (the music's layers play on in step
// while silent, and nothing touches them until a bar changes their clips).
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
        int settledFrame = 0;      // the last frame it has been moved through
        // The frame in which it runs out, frames of `endDt` on, towards `endAt` (its end when
        // worked out), so a question of whether it still sounds need not move it; 0: not known.
        int endFrame = 0;
        double endDt = 0;
        double endAt = 0;
    };

    AudioSource();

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

    const Voice& mainVoice() const {
        Settle();
        return main_;
    }
    const std::array<Voice, kMaxOneShots>& oneShots() const {
        Settle();
        return oneShots_;
    }

    ~AudioSource() override;

    // Every enabled source on an active object, for the desktop mixer.
    static const std::vector<AudioSource*>& All();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // False once the voice has ended.
    static bool Advance(Voice& v, double dt, bool looping);
    // Moves every voice through the frames since it was last moved: up to this frame when the
    // update walk has passed this source's place in it, else up to the frame before.
    // `positions` false: only which voices still sound must be right; one that does may stay
    // where it was, to be moved when it is read.
    void Settle(bool positions = true) const;
    void SettleThrough(int lastFrame, bool positions = true) const;
    // `before`: the frame time of the frames before the current one; `now`: the current one's.
    // `quick`: only whether it sounds matters, and every frame to move through was `before`.
    static bool SettleVoice(Voice& v, int lastFrame, bool looping, double before, double now,
                            bool quick);
    // Sets the voice's end frame for frames of `dt` towards `end`; false when the sums'
    // rounding leaves it too close to call, so they must be made.
    static bool WorkOutEnd(Voice& v, double dt, double end);
    // `frames` frames of `dt` each.
    static void Run(Voice& v, int frames, double dt, bool looping);
    static void WatchFrameTime(Engine& engine);
    void StartMain(float delay, bool delayed);
    void Silence();
    void Register();
    void Unregister();
    static void Compact();
    mutable Voice main_;
    mutable std::array<Voice, kMaxOneShots> oneShots_{};
    // Bit i: oneShots_[i].active, so a catch-up touches only the voices that sound.
    mutable std::uint8_t activeShots_ = 0;
    static_assert(kMaxOneShots <= 8, "one bit per one-shot");
    std::uint32_t serial_ = 0;
    std::ptrdiff_t registryIndex_ = -1;  // in All(); -1 while not on it
};

}  // namespace platform
