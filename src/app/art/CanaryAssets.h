// The music director's template "Canary": four sets of layered bars (Am, F, C, G; successors
// weighted by repetition, one set that may go anywhere), the rendered pieces "Overworld1" and
// "Overworld2", the ambient loop of zone 1 ("BG_Z1") and a sound-effect bank with named,
// multi-variation effects. A set's bars are synthesised the first time the set plays; the
// pieces when the director is made. Also the sprites of the sound and music switches.
#pragma once

#include <string_view>

#include "platform/core/Engine.h"

namespace app {

void AddCanaryAssets(platform::Engine& engine);

inline constexpr std::string_view kSoundOnKey = "ui/sound_on";
inline constexpr std::string_view kSoundOffKey = "ui/sound_off";
inline constexpr std::string_view kMusicOnKey = "ui/music_on";
inline constexpr std::string_view kMusicOffKey = "ui/music_off";

}  // namespace app
