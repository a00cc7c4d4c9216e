// A sound in memory: interleaved 32-bit float samples. The clip's length is what the game's
// timing rules rely on ("the reload takes as long as its clip").
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int channels = 1;
    int frequency = 44100;
    std::vector<float> samples;  // interleaved, -1..1
    // Made as it plays rather than held: such a clip has a length but no samples, and
    // without a reader behind it (none is offered yet) it is silence.
    bool stream = false;
    int streamFrames = 0;

    int sampleFrames() const {
        if (stream) return streamFrames;
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    float length() const {
        return frequency > 0 ? static_cast<float>(sampleFrames()) / static_cast<float>(frequency)
                             : 0.0f;
    }

    // A clip made in code, `lengthSamples` frames long: silent samples to fill, or, streamed,
    // a length only.
    static AudioClip Create(std::string name, int lengthSamples, int channels, int frequency,
                            bool stream) {
        AudioClip c;
        c.name = std::move(name);
        c.channels = channels > 0 ? channels : 1;
        c.frequency = frequency > 0 ? frequency : 44100;
        c.stream = stream;
        const int frames = lengthSamples > 0 ? lengthSamples : 0;
        if (stream)
            c.streamFrames = frames;
        else
            c.samples.assign(static_cast<std::size_t>(frames) * c.channels, 0.0f);
        return c;
    }
};

}  // namespace platform
