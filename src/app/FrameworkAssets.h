// The framework's templates as the app supplies them: "VoTransitioner" (a black cover over
// the whole screen) and "VoDebugCanvas" (the message panel with its "D" box, which is also a
// button that toggles it, and the frame-rate label in the top-left corner).
#pragma once

#include "platform/core/Engine.h"

namespace app {

void AddFrameworkAssets(platform::Engine& engine);

}  // namespace app
