// The app services the first scene starts: the language, the consent flow, the push service,
// the notification permission and the notification keeper.
#pragma once

#include "app/data/ServiceSettings.h"
#include "platform/core/Engine.h"

namespace app {

void AddStartServices(platform::Engine& engine, const ServiceSettings& settings);

// A new start of the app is a new process for the app's once-per-process switches.
void ResetServiceSwitches();

}  // namespace app
