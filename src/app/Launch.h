// The one start-up of the app as a person plays it, shared by the desktop and the web player:
// the settings store, the random seed, the language, the engine's clock, then the app's
// registration and its first scene. The sim runner starts its runs on its own terms.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/WallClock.h"

namespace platform {
class Engine;
class SettingsStore;
}  // namespace platform

namespace app {

struct LaunchOptions {
    AppOptions app;
    platform::SystemInfo::Language language = platform::SystemInfo::Language::English;
    std::unique_ptr<platform::WallClock> clock;
    // Told why the store's file cannot be used; the settings then live in memory only. Left
    // empty, the store keeps its medium whatever it said.
    std::function<void(const std::string& problem)> storeProblem;
    // Runs once the app is registered, before its first scene loads: the sinks of the
    // services it registered.
    std::function<void()> beforeStart;
    // The log's information lines on stderr too; errors always go there.
    bool verbose = false;
};

// Loads `settings` and makes it current, seeds the random state from the system, sets the
// language and the clock, registers the app and loads its first scene. False when the app
// cannot start (the reason is logged); nothing is started then.
bool Launch(platform::Engine& engine, platform::SettingsStore& settings, LaunchOptions options);

}  // namespace app
