// The framework's templates as the app supplies them: "VoTransitioner" (a black cover over
// the whole screen) and "VoDebugCanvas" (the message panel with its "D" box, which is also a
// button that toggles it, and the frame-rate label in the top-left corner).
#pragma once

#include "platform/core/Engine.h"

namespace app {

void AddFrameworkAssets(platform::Engine& engine);

// The framework's start-up object every scene of the app carries: VoCore with its transitioner
// and, when `debug`, the debug overlay once per process, the scene's pools (none yet), and a
// note of the scene on the overlay.
void AddFrameworkStart(platform::Engine& engine, bool debug = true);

}  // namespace app
