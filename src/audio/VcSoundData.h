// The sound-effect bank: 35 audio sources, children of the bank's object, used in strict
// rotation, so the least recently started effect is the one a new play cuts. PlaySound finds
// a clip by its own name among GameClips (an unknown name plays the silent "noClip");
// PlaySoundById plays the next variation of a named effect, at most once a frame (the music
// director clears the marks every frame).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"

namespace Vo {

struct VcSoundEffectClip {
    std::string name;
    std::vector<const platform::AudioClip*> audioClip;  // the variations, in playing order
    int currentIndex = 0;
    bool hasBeenPlayed = false;  // set by PlaySoundById only
};

class VcSoundData : public platform::Component {
  public:
    static constexpr int kSourceCount = 35;

    std::vector<VcSoundEffectClip> clips;  // not resized once Initialize has run
    std::vector<const platform::AudioClip*> GameClips;

    // Builds the name map over `clips` and, the first time, the pool of sources.
    void Initialize();

    platform::AudioSource* PlaySound(std::string_view soundName, platform::Vec2 position,
                                     bool randomPitch);
    // Null when the effect already played this frame, and for a name the bank does not hold
    // or an effect without variations.
    platform::AudioSource* PlaySoundById(std::string_view soundName, platform::Vec2 position,
                                         bool randomPitch);
    void ResetPlayStatus();
    // Moves whenever an effect of any bank is marked as played: while it stands, no bank has
    // a mark to clear since it last cleared them.
    static std::uint64_t marksMade() { return marksMade_; }

    // One channel, 44100 samples at 44100 Hz, streamed: a second of silence.
    static const platform::AudioClip& NoClip();

    int currentSourceIndex = 0;
    const std::array<platform::Ref<platform::AudioSource>, kSourceCount>& audioSources() const {
        return audioSources_;
    }
    // Records by name; the first record of a name wins.
    std::unordered_map<std::string, std::size_t> soundDictionary;

  private:
    platform::AudioSource* CurrentAudioSource() const {
        return audioSources_[static_cast<std::size_t>(currentSourceIndex)].Get();
    }
    platform::AudioSource* StartClip(const platform::AudioClip* clip, platform::Vec2 position,
                                     bool randomPitch);
    void Advance();

    std::array<platform::Ref<platform::AudioSource>, kSourceCount> audioSources_{};
    bool poolBuilt_ = false;
    static inline std::uint64_t marksMade_ = 0;
};

}  // namespace Vo
