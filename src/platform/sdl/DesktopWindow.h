// The player's window: SDL's video, a renderer without vsync, the sound device, the fonts,
// and screenshots as PNG with a JSON sidecar of the labels drawn (their frames and the
// extent of their text). Both the interactive loop and a scripted run draw through it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace platform {
class Engine;
}  // namespace platform

namespace platform::sdl {

class SdlMixer;
class SdlRenderer;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "weaponsim";
    std::string fontPath = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";
    bool keyHints = false;  // the developer's band of key hints
};

class DesktopWindow {
  public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False, with `error` set, when no window can be shown (no display, no video driver).
    bool Open(const WindowOptions& options, std::string& error);
    void Close();

    // Draws the engine's scene into the back buffer; Present shows it.
    void Draw(Engine& engine, bool torchOn);
    void Present();
    // The back buffer as PNG at `path`, and the labels of the last Draw as JSON beside it
    // (same name, ".json"). False with `error` set when either cannot be written.
    bool SaveScreenshot(const std::string& path, std::string& error);

    SDL_Renderer* sdl() const { return sdlRenderer_; }
    SdlRenderer& renderer() { return *renderer_; }
    SdlMixer& mixer() { return *mixer_; }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlMixer> mixer_;
    bool sdl_ = false, ttf_ = false, img_ = false;
    static inline bool toldSilent_ = false;  // "playing silently" is said once a process
};

}  // namespace platform::sdl
