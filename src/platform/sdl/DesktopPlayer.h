// The desktop player: a real window, sound and input around an Engine that the app has set
// up. Space or holding an on-screen "Shoot" button fires; Escape is the back key; S or a fast
// mouse shake jolts the accelerometer; a game controller's right trigger fires, its rumble
// is the vibration and its motion sensor the accelerometer. Losing focus pauses the app.
#pragma once

#include <functional>
#include <string>

namespace platform {
class Engine;
class TorchDevice;
}  // namespace platform

namespace platform::sdl {

struct PlayerOptions {
    int width = 1280;
    int height = 720;
    std::string title = "weaponsim";
    std::string fontPath = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";
    // Exit after this many seconds (0: run until closed); lets CI smoke-test the window.
    float runSeconds = 0.0f;
    // Written as a BMP of the last frame when the player exits, if set.
    std::string screenshotPath;
    // Called before each frame's step: scripted input for demos and smoke tests.
    std::function<void(Engine&)> beforeFrame;
};

// Runs until the window closes; returns the process exit code. `error` says why it could
// not open a window (no display, no SDL video driver).
int RunDesktopPlayer(Engine& engine, const TorchDevice* torch, const PlayerOptions& options,
                     std::string& error);

}  // namespace platform::sdl
