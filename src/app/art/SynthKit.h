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
#include <vector>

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

// Makes a mono clip stereo without changing its mono sum: the two ears take the sound plus
// and minus a copy `delay` seconds late, at `width` of its level. Pads and beds open out
// across the field instead of sitting in the middle of it. A loop's late copy comes round
// from its end, so the loop keeps its seamlessness.
inline void Widen(platform::AudioClip& clip, float delay, float width, bool loop = false) {
    if (clip.channels != 1) return;
    const std::size_t n = clip.samples.size();
    const auto lag = std::min(n, static_cast<std::size_t>(std::max(1.0f, delay * clip.frequency)));
    std::vector<float> stereo(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const float late = i >= lag ? clip.samples[i - lag]
                           : loop   ? clip.samples[n - lag + i]
                                    : 0.0f;
        const float side = width * late;
        stereo[2 * i] = clip.samples[i] + side;
        stereo[2 * i + 1] = clip.samples[i] - side;
    }
    clip.samples = std::move(stereo);
    clip.channels = 2;
}

// A clip `seconds` long of `channels` (what `make` gives) whose samples `make` synthesises
// the first time it is played.
template <typename Make>
platform::AudioClip MakeLater(std::string name, float seconds, int rate, Make make,
                              int channels = 1) {
    return platform::AudioClip::Later(std::move(name), ClipFrames(seconds, rate), channels, rate,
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
