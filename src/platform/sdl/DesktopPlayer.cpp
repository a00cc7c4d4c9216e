#include "platform/sdl/DesktopPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/FrameStats.h"
#include "platform/devices/Vibration.h"
#include "platform/java/TorchDevice.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/UIButton.h"

namespace platform::sdl {
namespace {

constexpr float kGravity = 9.80665f;
const Vec3 kRest{0.0f, -1.0f, 0.0f};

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

// The "Shoot" button is held while any of its sources holds it.
struct ShootSources {
    bool key = false;
    bool mouse = false;
    bool trigger = false;
    bool held() const { return key || mouse || trigger; }
};

// Sleeps most of the way to `deadline` and spins the last stretch: SDL_Delay alone
// oversleeps by a millisecond or more on a busy machine.
void WaitUntil(Uint64 deadline, double freq) {
    for (;;) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        const double left = static_cast<double>(deadline - now) / freq;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.0015) * 1000.0));
    }
}

}  // namespace

int RunDesktopPlayer(Engine& engine, const TorchDevice* torch, const PlayerOptions& options,
                     std::string& error) {
    DesktopWindow window;
    if (!window.Open(options.window, error)) return 1;
    SdlRenderer& renderer = window.renderer();
    SdlMixer& mixer = window.mixer();

    int exitCode = 0;
    FrameStats stats;
    {
        ControllerRumble rumble;
        Vibration::SetBackend(&rumble);

        ShootSources shoot;
        Ref<UIButton> pressed;      // the button the mouse went down on
        Ref<ColorPicker> dragging;  // the colour picker the mouse went down on
        int joltFrames = 0;         // frames left of a keyboard or mouse jolt
        Vec3 sensor = kRest;
        bool sensorLive = false;
        int lastMouseX = 0, lastMouseY = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        double elapsed = 0.0;
        Uint64 deadline = last;

        for (bool running = true; running;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_KEYDOWN:
                        if (e.key.repeat) break;
                        if (e.key.keysym.sym == SDLK_SPACE) shoot.key = true;
                        if (e.key.keysym.sym == SDLK_ESCAPE) {
                            engine.input().QueueBackKey();
                            renderer.NoteBackKey();
                        }
                        if (e.key.keysym.sym == SDLK_s) joltFrames = 2;
                        // The app's debug overlay listens for this button.
                        if (e.key.keysym.sym == SDLK_F3)
                            engine.input().QueueButton("DebugOverlay", true);
                        break;
                    case SDL_KEYUP:
                        if (e.key.keysym.sym == SDLK_SPACE) shoot.key = false;
                        if (e.key.keysym.sym == SDLK_F3)
                            engine.input().QueueButton("DebugOverlay", false);
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button == SDL_BUTTON_LEFT) {
                            float u = 0, v = 0;
                            if (ColorPicker* picker =
                                    renderer.PickerAt(e.button.x, e.button.y, u, v)) {
                                dragging = picker;
                                picker->PickAt(u, v);
                                break;
                            }
                            pressed = renderer.ButtonAt(e.button.x, e.button.y);
                            renderer.SetPressed(pressed.Get());
                            if (pressed && pressed->buttonName == "Shoot") shoot.mouse = true;
                        }
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT) {
                            shoot.mouse = false;
                            dragging = nullptr;
                            UIButton* up = renderer.ButtonAt(e.button.x, e.button.y);
                            if (up && up == pressed.Get() && up->buttonName != "Shoot") {
                                up->Click();
                                if (e.button.clicks == 2 && pressed) pressed->DoubleClick();
                            }
                            pressed = nullptr;
                            renderer.SetPressed(nullptr);
                        }
                        break;
                    case SDL_MOUSEMOTION: {
                        renderer.SetHover(e.motion.x, e.motion.y);
                        if (ColorPicker* picker = dragging.Get()) {
                            float u = 0, v = 0;
                            if (renderer.PickerPlace(*picker, e.motion.x, e.motion.y, u, v))
                                picker->PickAt(u, v);
                        }
                        const int dx = e.motion.x - lastMouseX, dy = e.motion.y - lastMouseY;
                        lastMouseX = e.motion.x;
                        lastMouseY = e.motion.y;
                        // A flick of the mouse with the right button held is a shake.
                        if ((e.motion.state & SDL_BUTTON_RMASK) && dx * dx + dy * dy > 60 * 60)
                            joltFrames = 2;
                        break;
                    }
                    case SDL_CONTROLLERDEVICEADDED:
                        if (!rumble.pad) {
                            rumble.pad = SDL_GameControllerOpen(e.cdevice.which);
                            if (rumble.pad &&
                                SDL_GameControllerHasSensor(rumble.pad, SDL_SENSOR_ACCEL))
                                sensorLive = SDL_GameControllerSetSensorEnabled(
                                                 rumble.pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
                        }
                        break;
                    case SDL_CONTROLLERDEVICEREMOVED:
                        if (rumble.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                              rumble.pad)) == e.cdevice.which) {
                            SDL_GameControllerClose(rumble.pad);
                            rumble.pad = nullptr;
                            sensorLive = false;
                            shoot.trigger = false;
                        }
                        break;
                    case SDL_CONTROLLERAXISMOTION:
                        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                            shoot.trigger = e.caxis.value > 12000;
                        break;
                    case SDL_CONTROLLERSENSORUPDATE:
                        if (e.csensor.sensor == SDL_SENSOR_ACCEL)
                            sensor = {e.csensor.data[0] / kGravity, e.csensor.data[1] / kGravity,
                                      e.csensor.data[2] / kGravity};
                        break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            engine.SetPaused(true);
                            renderer.SetFocusLost(true);
                        }
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                            engine.SetPaused(false);
                            renderer.SetFocusLost(false);
                        }
                        break;
                    default:
                        break;
                }
            }

            engine.input().QueueButton("Shoot", shoot.held());
            Vec3 accel = sensorLive ? sensor : kRest;
            if (joltFrames > 0) {
                accel = accel + Vec3{joltFrames == 2 ? 3.0f : -3.0f, 0.0f, 0.0f};
                --joltFrames;
            }
            engine.input().QueueAcceleration(accel);
            if (options.beforeFrame) options.beforeFrame(engine);

            const Uint64 now = SDL_GetPerformanceCounter();
            const double frameSeconds = static_cast<double>(now - last) / freq;
            // A long stall (a dragged window) must not turn into one giant frame.
            const float dt = static_cast<float>(std::min(0.1, frameSeconds));
            // The first frames open the window and make every texture: not the steady pace.
            if (engine.time().frameCount > 2) stats.Record(frameSeconds);
            last = now;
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

            // Deadlines a fixed period apart hold the average rate; a frame that overran by
            // more than a period starts the schedule afresh instead of racing to catch up.
            const int target =
                engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;
            const Uint64 period = static_cast<Uint64>(freq / target);
            deadline += period;
            const Uint64 after = SDL_GetPerformanceCounter();
            if (after > deadline + period) deadline = after;
            WaitUntil(deadline, freq);
        }
        engine.Quit();
        Vibration::SetBackend(nullptr);
        if (rumble.pad) SDL_GameControllerClose(rumble.pad);
    }
    if (options.stats) std::printf("frame times: %s\n", stats.Report(1.0 / 60.0 + 0.001).c_str());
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

}  // namespace platform::sdl
