// The desktop player: a real window, sound and input around an Engine that the app has set
// up. Space or holding the on-screen fire button fires; Escape is the back key; S or a flick
// of the mouse with the right button held jolts the accelerometer; a game controller's right
// trigger fires, its rumble is the vibration and its motion sensor the accelerometer. Losing
// focus pauses the app. The loop paces itself at the app's frame rate (60 by default) without
// relying on vsync.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/FrameStats.h"
#include "platform/sdl/DesktopWindow.h"

namespace platform {
class Engine;
class TorchDevice;
}  // namespace platform

namespace platform::sdl {

class DesktopWindow;

struct PlayerOptions {
    WindowOptions window;
    // Exit after this many seconds (0: run until closed); lets CI smoke-test the window.
    float runSeconds = 0.0f;
    // Written as a PNG of the last frame when the player exits, if set.
    std::string screenshotPath;
    // Frame-time percentiles on stdout at exit.
    bool stats = false;
    // Called before each frame's step: scripted input for demos and smoke tests.
    std::function<void(Engine&)> beforeFrame;
};

// Runs until the window closes; returns the process exit code (1 when the screenshot could
// not be written, with the reason on stderr). `error` says why it could not open a window (no
// display, no SDL video driver).
int RunDesktopPlayer(Engine& engine, const TorchDevice* torch, const PlayerOptions& options,
                     std::string& error);

// Draws one frame of a run that something else steps (a script): handles the window's events
// (closing it stops nothing but the drawing), feeds the sound and presents.
void DrawScriptedFrame(DesktopWindow& window, Engine& engine, const TorchDevice* torch, float dt);

// The frame times of a scripted run, for --stats: the wall time from one drawn frame to the
// next, leaving out the first frames (the window opening, every texture made) as the player
// does. A script runs as fast as it draws, so these are its costs rather than a paced rate.
class ScriptedFrameTimes {
  public:
    void FrameDrawn(const Engine& engine);
    // The line --stats prints, "frame times: frames N, mean ..."; the player prints the same.
    std::string Line() const;

  private:
    FrameStats stats_;
    std::uint64_t last_ = 0;
};

// From now on SIGTERM and SIGINT only set a flag, which a run that something else steps reads
// to quit as its end would (free play gets them as SDL's quit event).
void CatchQuitSignals();
// The signal that asked to quit, or 0.
int QuitSignal();

}  // namespace platform::sdl
