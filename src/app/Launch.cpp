/*
 * Runs the start-up steps in order; only a failed registration ends it early, before the
 * beforeStart callback and the first scene.
 */
#include "app/Launch.h"

#include <random>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"

namespace app {

bool Launch(platform::Engine& engine, platform::SettingsStore& settings, LaunchOptions options) {
    platform::Log::SetEcho(true, options.verbose);
    settings.Load();
    if (options.storeProblem && !settings.FileProblem().empty()) {
        options.storeProblem(settings.FileProblem());
        settings.ForgetFile();
    }
    settings.MakeCurrent();
    platform::Random::InitState(static_cast<int>(std::random_device{}()));
    platform::SystemInfo::SetLanguage(options.language);
    // The clock is moved out of the options, which were taken by value; without one the engine
    // keeps the clock it has.
    if (options.clock) engine.SetClock(std::move(options.clock));
    if (!RegisterApp(engine, options.app)) return false;
    if (options.beforeStart) options.beforeStart();
    StartApp(engine);
    return true;
}

}  // namespace app
