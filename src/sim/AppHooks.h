// Where the sim's commands meet the app's objects: buttons by name, the pick list, the colour
// picker and the simulated services of the app last registered.
#pragma once

#include "sim/SimHooks.h"

namespace platform {
class Engine;
}  // namespace platform

namespace app {

// Serves the sim commands that act on the app (click, ads, remote config, ...).
void ConnectSimHooks(platform::Engine& engine, SimHooks& hooks);

}  // namespace app
