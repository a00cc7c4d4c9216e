#include "platform/sdl/DesktopPlayer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/devices/Vibration.h"
#include "platform/java/TorchDevice.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlRenderer.h"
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

void SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) == 0)
        SDL_SaveBMP(shot, path.c_str());
    SDL_FreeSurface(shot);
}

}  // namespace

int RunDesktopPlayer(Engine& engine, const TorchDevice* torch, const PlayerOptions& options,
                     std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) !=
        0) {
        // Sound or controllers may be missing on a desktop; the window is what we need.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return 1;
        }
    }
    // Without a reachable display SDL may settle on a driver that shows nothing; a player
    // nobody can see would spin forever, so it counts as no display unless asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !(requested && *requested)) {
        error = std::string("no display (SDL video driver '") + driver + "')";
        SDL_Quit();
        return 1;
    }
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = SDL_GetError();
        TTF_Quit();
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* sdlRenderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
        return 1;
    }

    int exitCode = 0;
    {
        SdlRenderer renderer(sdlRenderer, options.fontPath);
        SdlMixer mixer;
        mixer.Open();  // no sound device: play silently
        ControllerRumble rumble;
        Vibration::SetBackend(&rumble);

        ShootSources shoot;
        Ref<UIButton> pressed;  // the button the mouse went down on
        int joltFrames = 0;     // frames left of a keyboard or mouse jolt
        Vec3 sensor = kRest;
        bool sensorLive = false;
        int lastMouseX = 0, lastMouseY = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        double elapsed = 0.0;
        const std::string hint =
            "Space / hold SHOOT: fire    S or shake the mouse: shake    Esc: back    F3: debug";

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
                        if (e.key.keysym.sym == SDLK_ESCAPE) engine.input().QueueBackKey();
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
                            pressed = renderer.ButtonAt(e.button.x, e.button.y);
                            if (pressed && pressed->buttonName == "Shoot") shoot.mouse = true;
                        }
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT) {
                            shoot.mouse = false;
                            UIButton* up = renderer.ButtonAt(e.button.x, e.button.y);
                            if (up && up == pressed.Get() && up->buttonName != "Shoot") up->Click();
                            pressed = nullptr;
                        }
                        break;
                    case SDL_MOUSEMOTION: {
                        renderer.SetHover(e.motion.x, e.motion.y);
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
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetPaused(true);
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetPaused(false);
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
            // A long stall (a dragged window) must not turn into one giant frame.
            const float dt =
                static_cast<float>(std::min(0.1, static_cast<double>(now - last) / freq));
            last = now;
            engine.Step(dt);
            mixer.MixFrame(dt);
            elapsed += dt;
            const bool last =
                !running || (options.runSeconds > 0.0f && elapsed >= options.runSeconds);
            renderer.Draw(engine, torch && torch->isOn(), hint);
            if (last && !options.screenshotPath.empty())
                SaveScreenshot(sdlRenderer, options.screenshotPath);
            SDL_RenderPresent(sdlRenderer);
            if (last) running = false;
            const int target = engine.time().targetFrameRate;
            if (target > 0) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
                const double budget = 1.0 / target;
                if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            }
        }
        engine.Quit();
        Vibration::SetBackend(nullptr);
        if (rumble.pad) SDL_GameControllerClose(rumble.pad);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return exitCode;
}

}  // namespace platform::sdl
