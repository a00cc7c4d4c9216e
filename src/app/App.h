// The app on top of the runtime. These functions are the one place that knows its scenes, so
// the desktop player and the sim runner start the same app.
#pragma once

#include <string>

#include "app/AppServices.h"
#include "app/SimRunner.h"
#include "platform/core/Engine.h"
#include "platform/java/TorchDevice.h"

namespace app {

// Loads the weapon catalogue, then registers the scenes, in build order, and the resources,
// and installs the desktop torch behind the Java bridge. Returns false, with the reason
// logged as an error, when the catalogue cannot be loaded: the app must not start then.
bool RegisterApp(platform::Engine& engine);

// The Java side of every later registration; empty (the default): the desktop bridge.
void SetJavaBackend(JavaBackend backend);

// Loads the first scene at once, so that frame 1 already runs it.
void StartApp(platform::Engine& engine);

// Serves the sim commands that act on the app (click, ads, remote config, ...).
void ConnectSimHooks(platform::Engine& engine, SimRunner::Hooks& hooks);

// The torch of the app last registered, for the desktop player's lamp; null before.
const platform::TorchDevice* AppTorch();

// $WEAPONSIM_DATA_DIR/catalogue.json, else the source tree's.
std::string CataloguePath();

}  // namespace app
