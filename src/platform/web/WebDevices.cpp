/*
 * Passes vibration, torch and motion permission calls from C++ to the browser through small EM_JS
 * functions. Torch and permission requests finish later, in promises, so their state is kept on
 * Module between calls. Their outcome comes back as a number through the two exported report
 * functions, which only log it; the C++ caller gets no result.
 */
#include "platform/web/WebDevices.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace platform::web {
namespace {

// clang-format off
EM_JS(void, wd_vibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});

// The camera is opened once, on the first call; until it is ready the latest wish waits.
EM_JS(void, wd_torch, (int on), {
    const t = Module.wdTorch || (Module.wdTorch = { state: "new", track: null, want: false });
    t.want = !!on;
    const apply = () => {
        if (!t.track) return;
        t.track.applyConstraints({ advanced: [{ torch: t.want }] }).catch((e) => {
            Module._weaponsim_torch_report(2);
        });
    };
    if (t.state === "ready") return apply();
    if (t.state !== "new") return;
    t.state = "asking";
    const md = navigator.mediaDevices;
    if (!md || !md.getUserMedia) {
        // Once the state is "none", later calls stop at the checks above, so this is reported
        // once.
        t.state = "none";
        Module._weaponsim_torch_report(0);
        return;
    }
    md.getUserMedia({ video: { facingMode: "environment" } }).then((stream) => {
        const track = stream.getVideoTracks()[0];
        const caps = track && track.getCapabilities ? track.getCapabilities() : {};
        if (!track || !("torch" in caps)) {
            t.state = "none";
            // Stopping the track lets go of the camera, which would otherwise stay open unused.
            if (track) track.stop();
            Module._weaponsim_torch_report(0);
            return;
        }
        t.track = track;
        t.state = "ready";
        Module._weaponsim_torch_report(1);
        apply();
    }).catch((e) => {
        t.state = "none";
        Module._weaponsim_torch_report(3);
    });
});

// Asked at every gesture until answered: a request the browser turns down for want of a
// gesture (it rejects instead of answering) is asked again at the next one.
EM_JS(void, wd_motion_permission, (), {
    const D = window.DeviceMotionEvent;
    if (!D || typeof D.requestPermission !== "function") return;
    const m = Module.wdMotion || (Module.wdMotion = { state: "new" });
    if (m.state !== "new") return;
    m.state = "asking";
    let asked;
    try {
        asked = Promise.resolve(D.requestPermission());
    } catch (e) {
        // A call that throws at once becomes a rejection, so it too reaches the catch below and
        // sets the state back to "new".
        asked = Promise.reject(e);
    }
    asked.then((answer) => {
        m.state = answer === "granted" ? "granted" : "denied";
        Module._weaponsim_motion_report(answer === "granted" ? 1 : 0);
    }).catch((e) => {
        m.state = "new";
        Module._weaponsim_motion_report(2);
    });
});
// clang-format on

}  // namespace

void WebVibration::Vibrate(std::int64_t milliseconds) {
    // The clamp comes before the narrowing to int, so a huge value cannot wrap: 5000000000 becomes
    // 60000, and a negative one becomes 0, which vibrates not at all.
    wd_vibrate(static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, 60000)));
}

void WebVibration::Cancel() {
    wd_vibrate(0);
}

void WebTorch::SetOn(bool on) {
    wd_torch(on ? 1 : 0);
}

void RequestMotionPermission() {
    wd_motion_permission();
}

}  // namespace platform::web

extern "C" {

// The script calls this by name through Module, so it needs C linkage and must be kept by the
// linker though no C++ here calls it. Code 3, a rejected camera request, lands in default.
EMSCRIPTEN_KEEPALIVE void weaponsim_torch_report(int code) {
    switch (code) {
        case 0:
            platform::Log::Info("torch: this phone has no torch the browser can switch");
            break;
        case 1:
            platform::Log::Info("torch: the camera's torch is ready");
            break;
        case 2:
            platform::Log::Error("torch: the camera refused the torch setting");
            break;
        default:
            platform::Log::Error("torch: the camera could not be opened; no torch");
            break;
    }
}

// Code 2 lands in default and is logged as no error, since the state is "new" again and the next
// gesture repeats the request.
EMSCRIPTEN_KEEPALIVE void weaponsim_motion_report(int code) {
    switch (code) {
        case 1:
            platform::Log::Info("motion: permission granted");
            break;
        case 0:
            platform::Log::Error("motion: permission denied; shake to fire will not work");
            break;
        default:
            platform::Log::Info(
                "motion: the browser would not ask yet; asking again at the next tap");
            break;
    }
}

}  // extern "C"
