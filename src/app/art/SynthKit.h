// What the sound and the music synthesis share: their own noise generator, an empty mono clip
// of a length, and bringing a clip to a peak.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/devices/AudioClip.h"

namespace app {

// Our own generator: the game's shared random stream must not be consumed by start-up
// synthesis, and a clip must sound the same whatever was made before it.
class SynthNoise {
  public:
    explicit SynthNoise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // A seed of its own for each weapon and clip.
    SynthNoise(std::string_view weapon, std::string_view kind) : SynthNoise(Seed(weapon, kind)) {}

    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
    }

    static std::uint32_t Seed(std::string_view weapon, std::string_view kind) {
        std::uint32_t h = 2166136261u;
        for (char c : weapon) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        h = (h ^ '/') * 16777619u;
        for (char c : kind) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }

  private:
    std::uint32_t state_;
};

// The frames of a clip `seconds` long at `rate`: at least one.
inline int ClipFrames(float seconds, int rate) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(seconds) * rate)));
}

// A silent mono clip of `seconds` at `rate`.
inline platform::AudioClip MakeClip(std::string name, float seconds, int rate) {
    platform::AudioClip clip;
    clip.name = std::move(name);
    clip.channels = 1;
    clip.frequency = rate;
    clip.samples.assign(static_cast<std::size_t>(ClipFrames(seconds, rate)), 0.0f);
    return clip;
}

// A mono clip `seconds` long whose samples `make` synthesises the first time it is played.
template <typename Make>
platform::AudioClip MakeLater(std::string name, float seconds, int rate, Make make) {
    return platform::AudioClip::Later(std::move(name), ClipFrames(seconds, rate), 1, rate,
                                      [make = std::move(make)] { return make().samples; });
}

// Scales the clip so that its loudest sample is `peak`; a silent clip stays silent.
inline void Normalize(platform::AudioClip& clip, float peak) {
    float m = 0.0f;
    for (float s : clip.samples) m = std::max(m, std::abs(s));
    if (m <= 0.0f) return;
    const float k = peak / m;
    for (float& s : clip.samples) s *= k;
}

}  // namespace app
