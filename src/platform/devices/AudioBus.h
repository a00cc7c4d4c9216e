// The mixer's groups of voices, each with its own gain: everything is an effect unless it is
// music.
#pragma once

#include <cstdint>

namespace platform {

enum class AudioBus : std::uint8_t { Effects = 0, Music = 1 };
inline constexpr int kAudioBusCount = 2;

}  // namespace platform
