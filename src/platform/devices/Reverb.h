// A small stereo reverb: eight delay lines fed back through an orthogonal mix, each line losing
// what its length costs of the room's decay time and a little of its high end on every pass.
// Left and right read different lines, so the tail is wide and the two ears differ even for a
// sound in the middle. Sized once for the largest room; Process allocates nothing.
#pragma once

#include <array>
#include <vector>

#include "platform/devices/AudioRoom.h"

namespace platform {

class Reverb {
  public:
    static constexpr int kLines = 8;

    explicit Reverb(int sampleRate);

    // Takes effect at once; the tail already in the lines carries on in the new room.
    void SetShape(const RoomShape& shape);
    const RoomShape& shape() const { return shape_; }
    bool on() const { return shape_.wet > 0.0f && shape_.decay > 0.0f; }

    // Adds the room's answer to `in` (interleaved stereo) into `out`, `frames` frames.
    void Process(const float* in, float* out, int frames);
    void Clear();

  private:
    int sampleRate_;
    RoomShape shape_;
    std::array<std::vector<float>, kLines> lines_;
    std::array<int, kLines> length_{};
    std::array<int, kLines> at_{};
    std::array<float, kLines> gain_{};
    std::array<float, kLines> low_{};
    std::vector<float> pre_;  // mono predelay
    int preLength_ = 1;
    int preAt_ = 0;
    float damping_ = 0.0f;
};

}  // namespace platform
