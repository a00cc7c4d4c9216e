/*
 * Brings up SDL with its font and image libraries, a window, a renderer and a mixer, then draws,
 * presents and saves frames through them. Open has to succeed before Draw, Present or
 * SaveScreenshot, which use the renderers unchecked. Close undoes whatever part of Open was
 * reached, so the failure paths and the destructor share it.
 */
#include "platform/sdl/DesktopWindow.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform::sdl {

DesktopWindow::DesktopWindow() = default;

DesktopWindow::~DesktopWindow() {
    Close();
}

bool DesktopWindow::Open(const WindowOptions& options, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) !=
        0) {
        // Sound or controllers may be missing on a desktop; the window is what we need.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
    }
    // Each flag is set once its library has started, so that Close shuts down just those.
    sdl_ = true;
    // Without a reachable display SDL may settle on a driver that shows nothing; a player
    // nobody can see would spin forever, so it counts as no display unless asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as unset: "dummy" passes only when the variable holds some
    // text.
    if (driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !(requested && *requested)) {
        // The message is built before Close, since shutting SDL down ends the driver whose name it
        // quotes.
        error = std::string("no display (SDL video driver '") + driver + "')";
        Close();
        return false;
    }
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        Close();
        return false;
    }
    ttf_ = true;
    // IMG_Init returns a mask of the formats that are ready, hence the test of the PNG bit.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = IMG_GetError();
        Close();
        return false;
    }
    img_ = true;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = SDL_GetError();
        Close();
        return false;
    }
    // No vsync: the loop keeps its own pace, which holds on displays that refresh at other
    // rates or not at all (a virtual display).
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        error = SDL_GetError();
        Close();
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, options.fontPath);
    renderer_->SetKeyHints(options.keyHints);
    mixer_ = std::make_unique<SdlMixer>();
    std::string why;
    // A mixer that fails to open is kept and Open still succeeds. Close leaves toldSilent_ set, so
    // reopening doesn't repeat the message.
    if (!mixer_->Open(why) && !toldSilent_) {
        toldSilent_ = true;
        std::fprintf(stderr, "weaponsim: no sound device (%s); playing silently\n", why.c_str());
    }
    return true;
}

// Goes from dependents to what they rest on: the wrapper before the SDL renderer, that before its
// window, the libraries last. Cleared handles and flags make a second call do nothing.
void DesktopWindow::Close() {
    mixer_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (img_) IMG_Quit();
    if (ttf_) TTF_Quit();
    if (sdl_) SDL_Quit();
    img_ = ttf_ = sdl_ = false;
}

void DesktopWindow::Draw(Engine& engine, bool torchOn) {
    renderer_->Draw(engine, torchOn);
}

void DesktopWindow::Present() {
    SDL_RenderPresent(sdlRenderer_);
}

// Call between Draw and Present: SDL doesn't promise the back buffer's contents once it is
// presented. The size is in output pixels, which can exceed the window's on high-DPI displays.
bool DesktopWindow::SaveScreenshot(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                   shot->pitch) == 0;
    if (!ok) error = SDL_GetError();
    if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
        ok = false;
        error = "cannot write '" + path + "': " + IMG_GetError();
    }
    SDL_FreeSurface(shot);
    if (!ok) return false;

    std::string sidecar = path;
    // "a.png" gives "a.json", while "a.PNG" gives "a.PNG.json".
    if (sidecar.size() > 4 && sidecar.compare(sidecar.size() - 4, 4, ".png") == 0)
        sidecar.resize(sidecar.size() - 4);
    sidecar += ".json";
    std::FILE* f = std::fopen(sidecar.c_str(), "wb");
    if (!f) {
        error = "cannot write '" + sidecar + "': " + std::strerror(errno);
        return false;
    }
    const std::string json = renderer_->LabelsJson();
    const bool written = std::fwrite(json.data(), 1, json.size(), f) == json.size();
    // fclose runs first, so the file is closed even after a short write, and it reports buffered
    // data that failed to flush.
    if (std::fclose(f) != 0 || !written) {
        error = "cannot write '" + sidecar + "'";
        return false;
    }
    return true;
}

}  // namespace platform::sdl
