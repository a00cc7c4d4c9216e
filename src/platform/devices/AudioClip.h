// A sound in memory: interleaved 32-bit float samples. The clip's length is what the game's
// timing rules rely on ("the reload takes as long as its clip").
#pragma once

#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int channels = 1;
    int frequency = 44100;
    std::vector<float> samples;  // interleaved, -1..1

    int sampleFrames() const {
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    float length() const {
        return frequency > 0 ? static_cast<float>(sampleFrames()) / static_cast<float>(frequency)
                             : 0.0f;
    }
};

}  // namespace platform
