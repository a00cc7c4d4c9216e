// The sim commands that act on the app rather than on the engine. The app's side fills them
// (see sim/AppHooks.h); a script that uses one left empty is refused before it runs. A hook
// returns false, with `error` set, when it cannot do what was asked; the run then stops with
// exit code 1.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace app {

struct SimHooks {
    std::function<bool(const std::string& name, std::string& error)> click;
    std::function<bool(int index, std::string& error)> pick;
    std::function<bool(platform::Color color, std::string& error)> color;
    std::function<bool(bool on, std::string& error)> adsFill;
    std::function<bool(double seconds, std::string& error)> adsLatency;
    std::function<bool(bool on, std::string& error)> adsShowFail;
    std::function<bool(const std::string& key, const std::string& value, std::string& error)>
        remote;
    std::function<bool(std::string& error)> remoteFail;
    std::function<bool(std::string& error)> remoteThrottle;
    std::function<bool(bool granted, std::string& error)> permission;
    // "required", "not-required" or "error".
    std::function<bool(const std::string& status, std::string& error)> consent;
    // A picture of the frame so far under `name`; without one (headless) the command
    // does nothing.
    std::function<bool(const std::string& name, std::string& error)> screenshot;
};

}  // namespace app
