#include "widgets/NFPS.h"

#include <cmath>

#include "platform/core/Time.h"

std::string NFPS::FormatWhole(float value) {
    if (!std::isfinite(value)) return {};
    const long long rounded = std::llround(value);
    return rounded == 0 ? std::string() : std::to_string(rounded);
}

void NFPS::Update() {
    deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    avgTimeFps -= platform::Time::deltaTime();
    const float rate = 1.0f / deltaTime;
    if (platform::Label* l = t_fps.Get()) l->SetText("FPS : " + FormatWhole(rate));
    sumFps += rate;
    countFps += 1;
    if (avgTimeFps <= 0.0f) {
        if (platform::Label* l = t_avg_fps.Get())
            l->SetText("AVG : " + FormatWhole(sumFps / static_cast<float>(countFps)));
        sumFps = 0.0f;
        avgTimeFps = 10.0f;
        countFps = 0;
    }
}
