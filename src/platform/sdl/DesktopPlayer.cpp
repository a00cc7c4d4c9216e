#include "platform/sdl/DesktopPlayer.h"

#include <SDL.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/FrameStats.h"
#include "platform/devices/Vibration.h"
#include "platform/java/TorchDevice.h"
#include "platform/render/InputTranslator.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform::sdl {
namespace {

constexpr float kGravity = 9.80665f;

std::string StatsLine(const FrameStats& stats) {
    return "frame times: " + stats.Report(1.0 / 60.0 + 0.001);
}

class ControllerRumble final : public VibrationBackend {
  public:
    void Vibrate(std::int64_t ms) override {
        if (pad)
            SDL_GameControllerRumble(pad, 0x8000, 0xC000,
                                     static_cast<Uint32>(std::clamp<std::int64_t>(ms, 0, 60000)));
    }
    void Cancel() override {
        if (pad) SDL_GameControllerRumble(pad, 0, 0, 0);
    }
    SDL_GameController* pad = nullptr;
};

// Sleeps to `deadline` in one sleep to the nanosecond: the kernel wakes the thread within its
// timer slack (tens of microseconds here), close enough for a steady frame since each
// deadline is a period after the last, not after the wake. Nothing spins meanwhile.
void WaitUntil(Uint64 deadline, double freq) {
    for (;;) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        const double left = static_cast<double>(deadline - now) / freq;
        // Less than the slack is left: a sleep would only overshoot it.
        if (left < 50e-6) return;
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
}

// The desktop's events as the player's input: the mouse is a pointer, Space and a
// controller's right trigger hold the fire button, Escape is the back key, S or a flick of
// the mouse with the right button held shakes, F3 toggles the app's debug overlay, and the
// controller's motion sensor is the accelerometer.
class DesktopInput {
  public:
    DesktopInput(Engine& engine, SdlRenderer& renderer, ControllerRumble& rumble)
        : engine_(engine), renderer_(renderer), rumble_(rumble), translator_(renderer) {}

    // False once the window has been closed.
    bool Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_SPACE) translator_.SetFireKey(true);
                if (e.key.keysym.sym == SDLK_ESCAPE) {
                    engine_.input().QueueBackKey();
                    renderer_.NoteBackKey();
                }
                if (e.key.keysym.sym == SDLK_s) translator_.Shake();
                // The app's debug overlay listens for this button.
                if (e.key.keysym.sym == SDLK_F3) translator_.SetButton("DebugOverlay", true);
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_SPACE) translator_.SetFireKey(false);
                if (e.key.keysym.sym == SDLK_F3) translator_.SetButton("DebugOverlay", false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    const auto pressed = translator_.Press(kMouse, e.button.x, e.button.y);
                    if (!pressed.picker) renderer_.SetPressed(pressed.button);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    translator_.Release(kMouse, e.button.x, e.button.y, e.button.clicks);
                    renderer_.SetPressed(nullptr);
                }
                break;
            case SDL_MOUSEMOTION: {
                renderer_.SetHover(e.motion.x, e.motion.y);
                translator_.Drag(kMouse, e.motion.x, e.motion.y);
                const int dx = e.motion.x - lastMouseX_, dy = e.motion.y - lastMouseY_;
                lastMouseX_ = e.motion.x;
                lastMouseY_ = e.motion.y;
                // A flick of the mouse with the right button held is a shake.
                if ((e.motion.state & SDL_BUTTON_RMASK) && dx * dx + dy * dy > 60 * 60)
                    translator_.Shake();
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (!rumble_.pad) {
                    rumble_.pad = SDL_GameControllerOpen(e.cdevice.which);
                    if (rumble_.pad && SDL_GameControllerHasSensor(rumble_.pad, SDL_SENSOR_ACCEL))
                        translator_.SetSensorLive(SDL_GameControllerSetSensorEnabled(
                                                      rumble_.pad, SDL_SENSOR_ACCEL, SDL_TRUE) ==
                                                  0);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (rumble_.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                       rumble_.pad)) == e.cdevice.which) {
                    SDL_GameControllerClose(rumble_.pad);
                    rumble_.pad = nullptr;
                    translator_.SetSensorLive(false);
                    translator_.SetFireTrigger(false);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                    translator_.SetFireTrigger(e.caxis.value > 12000);
                break;
            case SDL_CONTROLLERSENSORUPDATE:
                if (e.csensor.sensor == SDL_SENSOR_ACCEL)
                    translator_.SetSensorReading({e.csensor.data[0] / kGravity,
                                                  e.csensor.data[1] / kGravity,
                                                  e.csensor.data[2] / kGravity});
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    engine_.SetPaused(true);
                    renderer_.SetFocusLost(true);
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    engine_.SetPaused(false);
                    renderer_.SetFocusLost(false);
                }
                break;
            default:
                break;
        }
        return true;
    }

    void QueueFrame() { translator_.QueueFrame(engine_.input()); }

  private:
    static constexpr render::InputTranslator::PointerId kMouse = render::InputTranslator::kMouse;

    Engine& engine_;
    SdlRenderer& renderer_;
    ControllerRumble& rumble_;
    render::InputTranslator translator_;
    int lastMouseX_ = 0, lastMouseY_ = 0;
};

// Frames at the app's rate without relying on vsync. Deadlines a fixed period apart hold the
// average rate; a frame that overran by more than a period starts the schedule afresh
// instead of racing to catch up.
class FramePacer {
  public:
    // Wall seconds since the last lap (or since the pacer was made).
    double Lap() {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double seconds = static_cast<double>(now - last_) / freq_;
        last_ = now;
        return seconds;
    }

    // Waits for the next frame's deadline at `targetFrameRate` (60 when not set).
    void WaitForNext(int targetFrameRate) {
        const int target = targetFrameRate > 0 ? targetFrameRate : 60;
        const Uint64 period = static_cast<Uint64>(freq_ / target);
        deadline_ += period;
        const Uint64 after = SDL_GetPerformanceCounter();
        if (after > deadline_ + period) deadline_ = after;
        WaitUntil(deadline_, freq_);
    }

  private:
    Uint64 last_ = SDL_GetPerformanceCounter();
    double freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 deadline_ = last_;
};

volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int sig) {
    quitSignal = sig;
}

}  // namespace

int RunDesktopPlayer(Engine& engine, const TorchDevice* torch, const PlayerOptions& options,
                     std::string& error) {
    DesktopWindow window;
    if (!window.Open(options.window, error)) return 1;
    SdlMixer& mixer = window.mixer();

    int exitCode = 0;
    FrameStats stats;
    {
        ControllerRumble rumble;
        Vibration::SetBackend(&rumble);
        DesktopInput input(engine, window.renderer(), rumble);
        FramePacer pacer;
        double elapsed = 0.0;

        for (bool running = true; running;) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (!input.Handle(e)) running = false;
            input.QueueFrame();
            if (options.beforeFrame) options.beforeFrame(engine);

            const double frameSeconds = pacer.Lap();
            const float dt = render::PlayerFrameTime(frameSeconds);
            // The first frames open the window and make every texture: not the steady pace.
            if (engine.time().frameCount > 2) stats.Record(frameSeconds);
            engine.Step(dt);
            mixer.Sync(dt);
            elapsed += dt;
            const bool final =
                !running || (options.runSeconds > 0.0f && elapsed >= options.runSeconds);
            window.Draw(engine, torch && torch->isOn());
            if (final && !options.screenshotPath.empty()) {
                std::string why;
                if (!window.SaveScreenshot(options.screenshotPath, why)) {
                    std::fprintf(stderr, "weaponsim: screenshot failed: %s\n", why.c_str());
                    exitCode = 1;
                }
            }
            window.Present();
            if (final) running = false;
            pacer.WaitForNext(engine.time().targetFrameRate);
        }
        engine.Quit();
        Vibration::SetBackend(nullptr);
        if (rumble.pad) SDL_GameControllerClose(rumble.pad);
    }
    if (options.stats) std::printf("%s\n", StatsLine(stats).c_str());
    return exitCode;
}

void DrawScriptedFrame(DesktopWindow& window, Engine& engine, const TorchDevice* torch, float dt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    window.mixer().Sync(dt);
    window.Draw(engine, torch && torch->isOn());
    window.Present();
}

void ScriptedFrameTimes::FrameDrawn(const Engine& engine) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (last_ != 0 && engine.time().frameCount > 2)
        stats_.Record(static_cast<double>(now - last_) /
                      static_cast<double>(SDL_GetPerformanceFrequency()));
    last_ = now;
}

std::string ScriptedFrameTimes::Line() const {
    return StatsLine(stats_);
}

void CatchQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

int QuitSignal() {
    return quitSignal;
}

}  // namespace platform::sdl
