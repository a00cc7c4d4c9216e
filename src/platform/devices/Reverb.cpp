#include "platform/devices/Reverb.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Milliseconds, mutually prime in samples at common rates, so that the echoes never line up.
constexpr std::array<float, Reverb::kLines> kBaseMs = {29.7f, 37.1f, 41.1f, 43.7f,
                                                       53.3f, 59.9f, 67.1f, 73.3f};
constexpr float kLargestSize = 2.0f;
constexpr float kLongestPredelay = 0.06f;

// In place, scaled to keep the energy: an orthogonal mix, so the lines alone never grow.
void Hadamard(std::array<float, Reverb::kLines>& x) {
    for (int h = 1; h < Reverb::kLines; h *= 2)
        for (int i = 0; i < Reverb::kLines; i += 2 * h)
            for (int j = i; j < i + h; ++j) {
                const float a = x[j], b = x[j + h];
                x[j] = a + b;
                x[j + h] = a - b;
            }
    const float k = 1.0f / std::sqrt(static_cast<float>(Reverb::kLines));
    for (float& v : x) v *= k;
}

}  // namespace

Reverb::Reverb(int sampleRate) : sampleRate_(std::max(8000, sampleRate)) {
    for (int i = 0; i < kLines; ++i)
        lines_[i].assign(
            static_cast<std::size_t>(kBaseMs[i] * 0.001f * kLargestSize * sampleRate_) + 2, 0.0f);
    pre_.assign(static_cast<std::size_t>(kLongestPredelay * sampleRate_) + 2, 0.0f);
    SetShape({});
}

void Reverb::SetShape(const RoomShape& shape) {
    shape_ = shape;
    const float size = std::clamp(shape.size, 0.1f, kLargestSize);
    const float decay = std::max(0.05f, shape.decay);
    for (int i = 0; i < kLines; ++i) {
        const int most = static_cast<int>(lines_[i].size()) - 1;
        length_[i] =
            std::clamp(static_cast<int>(kBaseMs[i] * 0.001f * size * sampleRate_), 1, most);
        if (at_[i] >= length_[i]) at_[i] = 0;
        // A pass through the line costs its share of 60 dB over the decay time.
        gain_[i] = std::pow(10.0f, -3.0f * static_cast<float>(length_[i]) /
                                       (decay * static_cast<float>(sampleRate_)));
    }
    preLength_ = std::clamp(static_cast<int>(std::max(0.0f, shape.predelay) * sampleRate_), 1,
                            static_cast<int>(pre_.size()) - 1);
    if (preAt_ >= preLength_) preAt_ = 0;
    damping_ = std::clamp(shape.damping, 0.0f, 0.95f);
}

void Reverb::Clear() {
    for (auto& l : lines_) std::fill(l.begin(), l.end(), 0.0f);
    std::fill(pre_.begin(), pre_.end(), 0.0f);
    low_.fill(0.0f);
}

void Reverb::Process(const float* in, float* out, int frames) {
    if (!on()) return;
    const float wet = shape_.wet;
    std::array<float, kLines> y{};
    for (int n = 0; n < frames; ++n) {
        // Mono into the room after the predelay; the lines make it stereo.
        const float dry = 0.5f * (in[2 * n] + in[2 * n + 1]);
        const float x = pre_[static_cast<std::size_t>(preAt_)];
        pre_[static_cast<std::size_t>(preAt_)] = dry;
        if (++preAt_ >= preLength_) preAt_ = 0;

        for (int i = 0; i < kLines; ++i) {
            const float v = lines_[i][static_cast<std::size_t>(at_[i])];
            // Each pass darkens the line a little: the room swallows the top first.
            low_[i] = v + damping_ * (low_[i] - v);
            if (std::fabs(low_[i]) < 1e-20f) low_[i] = 0.0f;  // no denormals in a dying tail
            y[i] = low_[i];
        }
        const float left = y[0] - y[2] + y[4] - y[6];
        const float right = y[1] - y[3] + y[5] - y[7];
        for (int i = 0; i < kLines; ++i) y[i] *= gain_[i];
        Hadamard(y);
        for (int i = 0; i < kLines; ++i) {
            lines_[i][static_cast<std::size_t>(at_[i])] = y[i] + (i % 2 == 0 ? x : -x);
            if (++at_[i] >= length_[i]) at_[i] = 0;
        }
        out[2 * n] += wet * left;
        out[2 * n + 1] += wet * right;
    }
}

}  // namespace platform
