// A music set: short clips tagged with the layer they belong to, the length of one bar, and
// the sets that may follow it (a type listed twice is twice as likely). Sits on the music
// director's object; the director finds sets by type.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "audio/VoCanary.h"
#include "platform/core/Component.h"
#include "platform/devices/AudioClip.h"

namespace Vo {

struct VcMiniClip {
    VoCanary::TrackType track = VoCanary::TrackType::Ruby;
    const platform::AudioClip* audioClip = nullptr;
};

class VcSet : public platform::Component {
  public:
    std::string name;
    VoCanary::SetType type = VoCanary::SetType::Set1;
    std::vector<VoCanary::SetType> setsToGoTo;
    bool canGoToAllSets = false;
    float lengthInSeconds = 0.0f;  // 0: the director's defaultSetLength
    std::vector<VcMiniClip> clips;
    VcMiniClip currentClip;
    // Fills `clips` the first time a clip is asked of the set, so that music is made only
    // for the sets that play. Run once, then dropped.
    std::function<void(VcSet&)> makeClips;

    // A true-random clip of the set for that layer, or null when it has none.
    const VcMiniClip* RandomClipForTrack(VoCanary::TrackType trackType);

  private:
    std::vector<const VcMiniClip*> candidates_;
};

}  // namespace Vo
