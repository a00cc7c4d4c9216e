// A sound in memory: interleaved 32-bit float samples. The clip's length is what the game's
// timing rules rely on ("the reload takes as long as its clip").
//
// A clip may also be made when it is first played rather than when it is registered: it then
// has its length and a maker, and Realize() runs the maker once, on the game thread, the first
// time a player needs the samples. The headless runtime needs only lengths, so it never pays
// for the making.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int channels = 1;
    int frequency = 44100;
    // Interleaved, -1..1. Filled late for a clip made on first play, hence mutable.
    mutable std::vector<float> samples;
    // Made as it plays rather than held: such a clip has a length but no samples, and
    // without a reader behind it (none is offered yet) it is silence.
    bool stream = false;
    int streamFrames = 0;

    // Gives the samples of a clip made on first play; `madeFrames` frames of `channels`.
    mutable std::function<std::vector<float>()> make;
    int madeFrames = 0;

    int sampleFrames() const {
        if (stream) return streamFrames;
        if (make) return madeFrames;
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    float length() const {
        return frequency > 0 ? static_cast<float>(sampleFrames()) / static_cast<float>(frequency)
                             : 0.0f;
    }

    // Makes the samples of a clip made on first play, once; the length stays what it was.
    void Realize() const {
        if (!make) return;
        const auto maker = std::move(make);
        make = nullptr;
        samples = maker();
        samples.resize(static_cast<std::size_t>(madeFrames) * static_cast<std::size_t>(channels),
                       0.0f);
    }

    // A clip of `frames` frames whose samples `maker` gives when it is first played.
    static AudioClip Later(std::string name, int frames, int channels, int frequency,
                           std::function<std::vector<float>()> maker) {
        AudioClip c;
        c.name = std::move(name);
        c.channels = channels > 0 ? channels : 1;
        c.frequency = frequency > 0 ? frequency : 44100;
        c.madeFrames = frames > 0 ? frames : 0;
        c.make = std::move(maker);
        return c;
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
