#include "platform/core/Time.h"

#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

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
