// The sound of the game, mixed where the device pulls it. The game thread starts, changes and
// stops voices through a lock-free queue; the device's thread calls Render, which drains that
// queue, advances every voice on its own clock and keeps a short stretch of mixed audio ahead
// of what the device has taken. A frame of the game that comes late therefore delays only
// the next change, never the sound: a hum keeps humming and a shot plays out.
//
// Each voice resamples its clip by pitch (a stereo clip keeps both ears, more channels are
// mixed down), pans with equal power, blends toward a distance
// attenuation by its spatial blend and sits on a bus whose gain scales it. The effects bus
// also feeds a small stereo reverb, shaped by the room the scene stands in. The sum goes
// through fixed headroom and a peak limiter whose attack is instant, so no sample ever
// reaches full scale however many voices sound at once.
//
// A stopped voice is not cut: its gain falls in a straight line to nothing over kStopFade
// frames from the block its stop reaches, so a stop never clicks, and then the voice ends as
// surely as a cut one. Its slot stays taken until the fade is over.
//
// Nothing in Render allocates, locks or waits. It knows nothing of the device: SDL's
// callback calls it, and so can a browser's audio worklet.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/core/SpscRing.h"
#include "platform/devices/AudioBus.h"
#include "platform/devices/AudioRoom.h"
#include "platform/devices/Reverb.h"

namespace platform {

struct AudioClip;

class AudioMixer {
  public:
    // The effect bank's 35 sources, 18 music sources, the weapons' and the UI's voices at once.
    static constexpr int kMaxVoices = 128;
    static constexpr int kBlockFrames = 128;  // mixed at a time; one browser render quantum
    static constexpr float kHeadroom = 0.9f;  // the sum of voices is scaled by this first
    static constexpr float kCeiling = 0.89f;  // about -1 dBFS: the limiter's threshold
    static constexpr double kStopFadeSeconds = 0.005;

    // The parts of a voice that may change while it plays.
    struct Mix {
        float gain = 1.0f;
        float pan = 0.0f;           // -1 left .. 1 right
        float spatialBlend = 0.0f;  // 0 plain, 1 fully attenuated by distance
        float attenuation = 1.0f;   // the distance gain that spatialBlend blends toward
        bool operator==(const Mix&) const = default;
    };

    // 0 is never a voice.
    using Handle = std::uint32_t;

    // `leadFrames` of mixed audio stay ahead of the device (the latency a change has).
    AudioMixer(int sampleRate, int leadFrames);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return sampleRate_; }
    int leadFrames() const { return lead_; }
    int stopFadeFrames() const { return stopFade_; }

    // --- the game thread ---
    // Starts `clip` after `delaySeconds`; a negative pitch plays it backwards. The clip's
    // samples must outlive the voice. When every voice is busy the oldest one fading out is
    // taken over, or else the oldest; 0 when the command queue is full.
    Handle Start(const AudioClip& clip, float pitch, bool loop, double delaySeconds, AudioBus bus,
                 const Mix& mix);
    void Change(Handle voice, const Mix& mix);
    void Stop(Handle voice);
    void SetBusGain(AudioBus bus, float gain);
    // The room the effects bus is heard in; a default shape is dry.
    void SetRoom(const RoomShape& room);
    // Started and not yet known to have ended. Ended voices are seen at the next Render.
    bool IsPlaying(Handle voice) const;
    int droppedCommands() const { return dropped_; }

    // --- the device's thread ---
    // Interleaved stereo, `frames` frames.
    void Render(float* out, int frames);

    // Figures for tests and benchmarks; safe to read from any thread.
    float peak() const { return peak_.load(std::memory_order_relaxed); }
    // The highest level the sum reached before the limiter, after headroom.
    float peakBeforeLimiter() const { return rawPeak_.load(std::memory_order_relaxed); }
    std::uint64_t limitedFrames() const { return limited_.load(std::memory_order_relaxed); }
    std::uint64_t renderedFrames() const { return rendered_.load(std::memory_order_relaxed); }
    int activeVoices() const { return active_.load(std::memory_order_relaxed); }

  private:
    enum class Op : std::uint8_t { Start, Change, Stop, BusGain, Room };
    struct Command {
        Op op = Op::Start;
        std::uint8_t slot = 0;
        AudioBus bus = AudioBus::Effects;
        bool loop = false;
        std::uint32_t generation = 0;
        const float* samples = nullptr;
        int frames = 0;
        int channels = 1;
        double step = 0.0;  // clip frames per output frame, signed
        int delayFrames = 0;
        Mix mix;
        float busGain = 1.0f;
        RoomShape room;
    };
    struct Voice {
        const float* samples = nullptr;
        int frames = 0;
        int channels = 1;
        double position = 0.0;  // in clip frames
        double step = 0.0;
        int delayFrames = 0;
        bool loop = false;
        bool active = false;
        AudioBus bus = AudioBus::Effects;
        std::uint32_t generation = 0;
        Mix mix;
        float left = 0.0f, right = 0.0f;  // gains reached at the end of the last block
        bool fresh = true;                // the first block starts at its gains, no ramp
        int fadeLeft = 0;                 // frames of its stop's fade still to play; 0 none
    };

    bool Send(const Command& c);
    void Apply(const Command& c);
    void MixBlock(float* block);
    void MixVoice(Voice& v, float* block, int slot);  // `block` is the voice's bus's
    static void Gains(const Mix& m, float bus, float& left, float& right);

    int sampleRate_;
    int lead_;
    int stopFade_;

    // Game thread only.
    std::array<std::uint32_t, kMaxVoices> generation_{};
    std::array<bool, kMaxVoices> live_{};  // started and not stopped by the game
    std::array<std::uint64_t, kMaxVoices> startOrder_{};
    std::uint64_t starts_ = 0;
    int dropped_ = 0;

    // Shared: which generation of each slot the device has seen end.
    std::array<std::atomic<std::uint32_t>, kMaxVoices> ended_{};
    SpscRing<Command, 1024> commands_;

    // Device thread only.
    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, kAudioBusCount> busGain_{};
    Reverb reverb_;
    std::vector<float> ring_;  // interleaved stereo, sized once
    std::size_t ringRead_ = 0;
    std::size_t ringLevel_ = 0;  // frames mixed and not yet taken
    float envelope_ = 1.0f;
    float release_ = 0.0f;

    std::atomic<float> peak_{0.0f};
    std::atomic<float> rawPeak_{0.0f};
    std::atomic<std::uint64_t> limited_{0};
    std::atomic<std::uint64_t> rendered_{0};
    std::atomic<int> active_{0};
};

}  // namespace platform
