/*
 * Smooths the frame time, turns it into a rate for one label and averages those rates for another.
 */
#include "widgets/NFPS.h"

#include <cmath>

#include "platform/core/Time.h"

std::string NFPS::FormatWhole(float value) {
    if (!std::isfinite(value)) return {};
    const long long rounded = std::llround(value);
    return rounded == 0 ? std::string() : std::to_string(rounded);
}

void NFPS::Update() {
    // Moves a tenth of the way to the newest frame time. It starts from 0, so early readings run
    // high: at a steady 1/60 s the first shows 600 and the second 316, before settling near 60.
    deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    avgTimeFps -= platform::Time::deltaTime();
    const float rate = 1.0f / deltaTime;
    if (platform::Label* l = t_fps.Get()) {
        // The whole number moves far less often than the rate: its text is made when it does.
        const bool whole = std::isfinite(rate);
        const long long rounded = whole ? std::llround(rate) : 0;
        if (!rateTextMade_ || whole != rateTextWhole_ || rounded != rateTextValue_) {
            rateText_ = "FPS : " + FormatWhole(rate);
            rateTextMade_ = true;
            rateTextWhole_ = whole;
            rateTextValue_ = rounded;
        }
        l->SetText(rateText_);
    }
    sumFps += rate;
    countFps += 1;
    // The count was raised just above, so the division never meets zero.
    if (avgTimeFps <= 0.0f) {
        if (platform::Label* l = t_avg_fps.Get())
            l->SetText("AVG : " + FormatWhole(sumFps / static_cast<float>(countFps)));
        sumFps = 0.0f;
        avgTimeFps = 10.0f;
        countFps = 0;
    }
}
