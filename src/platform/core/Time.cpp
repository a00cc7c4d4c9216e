#include "platform/core/Time.h"

#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
const TimeState& state() {
    static const TimeState none;
    const Engine* e = Engine::Current();
    return e ? e->time() : none;
}
}  // namespace

float Time::deltaTime() {
    return state().deltaTime;
}
float Time::unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(state().time);
}
float Time::unscaledTime() {
    return static_cast<float>(state().unscaledTime);
}
double Time::timeAsDouble() {
    return state().time;
}
double Time::unscaledTimeAsDouble() {
    return state().unscaledTime;
}
float Time::timeScale() {
    return state().timeScale;
}
int Time::frameCount() {
    return state().frameCount;
}
int Time::targetFrameRate() {
    return state().targetFrameRate;
}

void Time::SetTimeScale(float scale) {
    // Game time summed with a NaN stays NaN for the rest of the run.
    if (!std::isfinite(scale)) {
        Log::Error("Time scale must be a finite number, got " + std::to_string(scale) +
                   "; it stays " + std::to_string(timeScale()));
        return;
    }
    assert(scale >= 0.0f && "Time scale must not be negative");
    if (Engine* e = Engine::Current()) e->time().timeScale = scale < 0.0f ? 0.0f : scale;
}

void Time::SetTargetFrameRate(int fps) {
    if (Engine* e = Engine::Current()) e->time().targetFrameRate = fps;
}

}  // namespace platform
