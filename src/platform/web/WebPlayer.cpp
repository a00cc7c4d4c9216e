#include "platform/web/WebPlayer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/java/TorchDevice.h"
#include "platform/render/InputTranslator.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIButton.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebDevices.h"

namespace platform::web {
namespace {

constexpr double kGravity = 9.80665;
constexpr render::InputTranslator::PointerId kMouse = render::InputTranslator::kMouse;

struct Player {
    Engine* engine = nullptr;
    const TorchDevice* torch = nullptr;
    WebPlayerOptions options;
    WebCanvas canvas;
    render::SceneRenderer renderer;
    render::InputTranslator input{renderer};
    WebVibration vibration;
    WebTorch torchBackend;

    bool gestured = false;
    double last = 0.0;
};

Player* g_player = nullptr;

// A gesture the browser counts as one (a mouse press, the end of a touch, a key): the only
// moment it lets sound start and the motion sensor be asked for. Returns whether it was the
// page's first, which only starts them.
bool Gesture(Player& p) {
    RequestMotionPermission();
    if (p.gestured) return false;
    p.gestured = true;
    WebAudio::Start(p.options.audio);
    return true;
}

int ToPixels(const Player& p, long css) {
    return static_cast<int>(static_cast<double>(css) * p.canvas.pixelRatio());
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    Player& p = *static_cast<Player*>(data);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const int x = ToPixels(p, e->targetX), y = ToPixels(p, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (Gesture(p)) return EM_TRUE;
            p.input.Press(kMouse, x, y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            p.input.Release(kMouse, x, y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            p.renderer.SetHover(x, y);
            p.input.Drag(kMouse, x, y);
            break;
        default:
            break;
    }
    return EM_TRUE;
}

// Touches are handled here and their default prevented, so no mouse events follow them. A
// touch's start is no gesture to a phone's browser, its end is: the first touch, up to its
// end, only starts sound and asks for the motion sensor.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    Player& p = *static_cast<Player*>(data);
    if (type == EMSCRIPTEN_EVENT_TOUCHEND && Gesture(p)) return EM_TRUE;
    if (!p.gestured) return EM_TRUE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const int x = ToPixels(p, t.targetX), y = ToPixels(p, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            p.input.Press(t.identifier, x, y);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            p.input.Drag(t.identifier, x, y);
        else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
            p.input.Release(t.identifier, x, y);
        else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
            p.input.Cancel(t.identifier);
    }
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    Player& p = *static_cast<Player*>(data);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down) Gesture(p);
    const bool space = std::strcmp(e->code, "Space") == 0;
    if (space) p.input.SetFireKey(down);
    if (down && !e->repeat) {
        if (std::strcmp(e->code, "Escape") == 0) p.engine->input().QueueBackKey();
        if (std::strcmp(e->code, "KeyS") == 0) p.input.Shake();
    }
    return space ? EM_TRUE : EM_FALSE;  // Space would scroll the page
}

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* data) {
    Player& p = *static_cast<Player*>(data);
    // This emscripten never fills in supportedFields; a missing reading arrives as NaN.
    if (!std::isfinite(e->accelerationIncludingGravityX) ||
        !std::isfinite(e->accelerationIncludingGravityY) ||
        !std::isfinite(e->accelerationIncludingGravityZ))
        return EM_FALSE;
    // The browser reports the push that holds the phone up (m/s², +9.8 up when it lies
    // still); the app reads gravity itself, in g: (0, -1, 0) upright.
    p.input.SetSensorReading({static_cast<float>(-e->accelerationIncludingGravityX / kGravity),
                              static_cast<float>(-e->accelerationIncludingGravityY / kGravity),
                              static_cast<float>(-e->accelerationIncludingGravityZ / kGravity)});
    p.input.SetSensorLive(true);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Player& p = *static_cast<Player*>(data);
    p.engine->SetPaused(e->hidden != 0);
    return EM_FALSE;
}

// clang-format off
EM_JS(void, wp_frame_done, (), {
    if (Module.onFrame) Module.onFrame();
});
// clang-format on

void Frame(void* data) {
    Player& p = *static_cast<Player*>(data);
    Engine& engine = *p.engine;
    p.input.QueueFrame(engine.input());

    const double now = emscripten_get_now();
    const float dt = render::PlayerFrameTime((now - p.last) / 1000.0);
    p.last = now;
    engine.Step(dt);
    if (p.options.afterStep) p.options.afterStep(dt);

    p.canvas.Fit();
    p.renderer.Draw(engine, p.canvas, p.torch && p.torch->isOn());
    p.canvas.Flush();
    wp_frame_done();
}

char* Copy(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

}  // namespace

void RunWebPlayer(Engine& engine, const TorchDevice* torch, WebPlayerOptions options) {
    static Player player;
    g_player = &player;
    Player& p = player;
    p.engine = &engine;
    p.torch = torch;
    p.options = std::move(options);
    Vibration::SetBackend(&p.vibration);
    TorchDevice::SetBackend(&p.torchBackend);

    const char* canvas = "#canvas";
    emscripten_set_mousedown_callback(canvas, &p, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &p, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvas, &p, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(canvas, &p, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, &p, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, &p, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, &p, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &p, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &p, EM_TRUE, OnKey);
    emscripten_set_devicemotion_callback(&p, EM_TRUE, OnMotion);
    emscripten_set_visibilitychange_callback(&p, EM_TRUE, OnVisibility);

    p.last = emscripten_get_now();
    emscripten_set_main_loop_arg(Frame, &p, 0, EM_FALSE);
}

}  // namespace platform::web

// What the page (and its tests) may ask: the frame count, whether sound runs, the torch,
// and the buttons last drawn, in CSS pixels.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* weaponsim_page_state() {
    using platform::web::g_player;
    std::string out = "{";
    if (g_player) {
        const auto& p = *g_player;
        out += "\"frame\":" + std::to_string(platform::Time::frameCount());
        out += ",\"audio\":";
        out += platform::web::WebAudio::running() ? "true" : "false";
        out += ",\"torch\":";
        out += p.torch && p.torch->isOn() ? "true" : "false";
        out += ",\"paused\":";
        out += p.engine->paused() ? "true" : "false";
        out += ",\"ratio\":" + std::to_string(p.canvas.pixelRatio());
        out += ",\"buttons\":[";
        const double ratio = p.canvas.pixelRatio() > 0 ? p.canvas.pixelRatio() : 1.0;
        bool first = true;
        for (const auto& h : p.renderer.hits()) {
            const platform::UIButton* b = h.button.Get();
            if (!b || h.rect.w <= 0 || h.rect.h <= 0) continue;  // clipped away: unreachable
            if (!first) out += ',';
            first = false;
            out += "{\"object\":";
            platform::AppendJsonString(out, b->gameObject().name());
            out += ",\"button\":";
            platform::AppendJsonString(out, b->buttonName);
            out += ",\"x\":" + std::to_string(h.rect.x / ratio);
            out += ",\"y\":" + std::to_string(h.rect.y / ratio);
            out += ",\"w\":" + std::to_string(h.rect.w / ratio);
            out += ",\"h\":" + std::to_string(h.rect.h / ratio) + "}";
        }
        out += "]";
    }
    out += "}";
    return platform::web::Copy(out);
}

// Every label drawn last frame, toasts among them, with its frame and its ink's extent in
// canvas pixels (state().ratio of them to a CSS pixel).
EMSCRIPTEN_KEEPALIVE char* weaponsim_page_labels() {
    using platform::web::g_player;
    return platform::web::Copy(g_player ? g_player->renderer.LabelsJson() : "[]");
}

// The text of the label on the active object NAME and where it was drawn last frame (CSS
// pixels), or {} when there is none.
EMSCRIPTEN_KEEPALIVE char* weaponsim_page_label(const char* name) {
    using platform::web::g_player;
    std::string out = "{}";
    platform::GameObject* o = g_player ? g_player->engine->FindObject(name) : nullptr;
    const platform::Label* label = o ? o->GetComponent<platform::Label>() : nullptr;
    if (label) {
        const platform::ScreenRect r = o->transform().rect;
        const double ratio = g_player->canvas.pixelRatio() > 0 ? g_player->canvas.pixelRatio() : 1;
        int w = 0, h = 0;
        g_player->canvas.OutputSize(w, h);
        out = "{\"text\":";
        platform::AppendJsonString(out, label->text());
        out += ",\"x\":" + std::to_string(r.x * w / ratio);
        out += ",\"y\":" + std::to_string(r.y * h / ratio);
        out += ",\"w\":" + std::to_string(r.w * w / ratio);
        out += ",\"h\":" + std::to_string(r.h * h / ratio) + "}";
    }
    return platform::web::Copy(out);
}

}  // extern "C"
