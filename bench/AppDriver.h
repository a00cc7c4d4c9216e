// Drives the real app to its main scene and a placed weapon, as the sim scripts do: the
// loading screen's bar, "Play", a weapon style, a pick from the list.
#pragma once

#include <string>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "sim/AppHooks.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60;

class AppDriver {
  public:
    explicit AppDriver(platform::Engine& engine) : engine_(engine) {
        app::ConnectSimHooks(engine_, hooks_);
    }

    // Registers and starts the app, then plays through the loading screen.
    bool Start(std::string& error) {
        if (!app::RegisterApp(engine_)) {
            error = "the app could not start";
            return false;
        }
        app::StartApp(engine_);
        Wait(8.1f);
        if (!hooks_.click("Play", error)) return false;
        engine_.Step(kFrame);
        return true;
    }

    // A style button ("StyleRifle", "StyleSaber", "StyleScifi"), then entry `index` of its list.
    bool Place(const char* style, int index, std::string& error) {
        if (!hooks_.click(style, error)) return false;
        Wait(0.3f);  // the list slides in
        if (!hooks_.pick(index, error)) return false;
        engine_.Step(kFrame);
        return true;
    }

    void Wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine_.Step(kFrame);
    }

  private:
    platform::Engine& engine_;
    app::SimHooks hooks_;
};

}  // namespace bench
