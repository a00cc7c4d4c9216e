// The app in a browser tab: the page's canvas shows the scene, its pointer, touch and keys
// are the input, the motion sensor is the accelerometer, navigator.vibrate the vibrator, the
// camera's torch the torch, and hiding the tab is the pause. The browser calls each frame;
// RunWebPlayer returns at once and the frames go on until the page closes.
//
// Input: a tap or click on a button clicks it; holding the FIRE button (or Space) fires;
// Escape is the back key; S jolts the accelerometer like a shake. The first tap or key only
// starts the sound and asks for the motion sensor, as browsers allow that only in a gesture.
#pragma once

#include <functional>

#include "platform/web/WebAudio.h"

namespace platform {
class Engine;
class TorchDevice;
}  // namespace platform

namespace platform::web {

struct WebPlayerOptions {
    // Pulls the mixed sound; called by the audio device once it runs.
    WebAudio::Render audio;
    // After each frame's step, with its frame time (the mixer's feed).
    std::function<void(float dt)> afterStep;
};

void RunWebPlayer(Engine& engine, const TorchDevice* torch, WebPlayerOptions options);

}  // namespace platform::web
