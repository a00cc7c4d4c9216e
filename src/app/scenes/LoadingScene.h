// The first scene: the timed loading screen, and the long-lived services it creates for the
// whole run (the ad manager with the checked ad unit ids, remote configuration).
#pragma once

#include <string>

#include "app/data/RemoteDefaults.h"
#include "app/data/ServiceSettings.h"
#include "platform/core/Engine.h"

namespace app {

inline constexpr const char* kLoadingScene = "Loading";

void BuildLoadingScene(platform::Engine& engine, const ServiceSettings& settings,
                       const RemoteDefaults::Defaults& remoteDefaults, const std::string& nextScene,
                       bool debug = true);

}  // namespace app
