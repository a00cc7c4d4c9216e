// The mixer's groups of voices, each with its own gain: everything is an effect unless it is
// music. The app's two switches (sound effects, music) close and open the buses, so that a
// switch silences everything of its kind a person hears, also sources that no switch knows
// of; the sources themselves, their volumes and what they play stay as they are.
//
// Trace: "bus" {bus: "effects" or "music", on} when a bus opens or closes.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

enum class AudioBus : std::uint8_t { Effects = 0, Music = 1 };
inline constexpr int kAudioBusCount = 2;

class AudioBuses {
  public:
    static bool IsOn(AudioBus bus) { return on_[Index(bus)]; }
    static void SetOn(AudioBus bus, bool on);
    // The gain the mixer gives the bus: 1 open, 0 closed.
    static float Gain(AudioBus bus) { return IsOn(bus) ? 1.0f : 0.0f; }
    // Both open again, untraced: a new run of the app starts with every bus open.
    static void Reset() { on_.fill(true); }
    static const char* Name(AudioBus bus) { return bus == AudioBus::Music ? "music" : "effects"; }

  private:
    static std::size_t Index(AudioBus bus) {
        return static_cast<std::size_t>(bus) % kAudioBusCount;
    }
    static inline std::array<bool, kAudioBusCount> on_{true, true};
};

}  // namespace platform
