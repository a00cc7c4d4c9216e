// The app on top of the runtime. These functions are the one place that knows its scenes, so
// the desktop player and the sim runner start the same app.
#pragma once

#include <string>

#include "app/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/java/TorchDevice.h"

namespace app {

// How the app is being run.
struct AppOptions {
    // The desktop player: a full-screen ad stays until its close button is clicked. Otherwise
    // (sim, tests) an ad closes by itself after a while.
    bool player = false;
    // The developer layer: the scene data's debug flag (the framework's debug overlay) and the
    // frame-rate meter. The sim keeps the overlay its traces show; a player turns both on
    // only when asked.
    bool debug = true;
    bool frameRateMeter = false;
    // A runtime permission request sends the app to the background while its dialog is up,
    // as on a phone. The desktop and web players have no such dialog.
    bool permissionDialogs = true;
};

// Loads the weapon catalogue and the service settings, then registers the scenes, in build
// order (the loading screen, then the main scene), and the resources, and installs the
// torch behind the Java bridge and the simulated ads network and remote configuration.
// Returns false, with the reason logged as an error, when the catalogue cannot be loaded or
// the Java side cannot be reached: the app must not start then. Faults in the service
// settings are logged and turn only those services off.
bool RegisterApp(platform::Engine& engine, const AppOptions& options = {});

// The Java side of every later registration; empty (the default): the desktop bridge.
void SetJavaBackend(JavaBackend backend);

// Loads the first scene (the loading screen) at once, so that frame 1 already runs it.
void StartApp(platform::Engine& engine);

// Names of the scenes.
inline constexpr const char* kMainScene = "Main";

// The torch of the app last registered, for the desktop player's lamp; null before.
const platform::TorchDevice* AppTorch();
// The simulated services of the app last registered, for the tools that script it; null
// before.
AppServices* CurrentAppServices();

// catalogue.json where DataFilePath finds it.
std::string CataloguePath();
// The same for services.json.
std::string ServiceSettingsPath();

// Seconds a full-screen ad stays up outside the desktop player.
inline constexpr float kAdAutoCloseSeconds = 5.0f;

}  // namespace app
