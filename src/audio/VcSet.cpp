/*
 * Draws a random clip of one layer, first running the one-shot maker, which is moved out so that
 * clearing the member cannot destroy it mid-call.
 */
#include "audio/VcSet.h"

#include "util/VoDice.h"

namespace Vo {

const VcMiniClip* VcSet::RandomClipForTrack(VoCanary::TrackType trackType) {
    if (makeClips) {
        auto make = std::move(makeClips);
        makeClips = nullptr;
        make(*this);
    }
    candidates_.clear();
    for (const VcMiniClip& c : clips)
        if (c.track == trackType) candidates_.push_back(&c);
    return VoDice::TrueRandomMemberOf(candidates_, false);
}

}  // namespace Vo
