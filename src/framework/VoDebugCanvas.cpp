#include "framework/VoDebugCanvas.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/BitCast.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Vo {
namespace {

// Two decimals with a tie rounded away from zero (0.125 gives 0.13), as the label's format
// does; printf would round a tie to even.
std::string FixedTwo(float value) {
    // From 2^24 up a float is a whole number: nothing to round.
    if (!std::isfinite(value) || std::fabs(value) >= 16777216.0f) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
        return buf;
    }
    // Exact in a double: 24 significant bits times 100, and the half cannot round across a
    // whole hundredth.
    const double hundredths = std::floor(std::fabs(static_cast<double>(value)) * 100.0 + 0.5);
    const auto n = static_cast<long long>(hundredths);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", std::signbit(value) ? "-" : "", n / 100,
                  n % 100);
    return buf;
}

}  // namespace

void VoDebugCanvas::Add(std::string_view value) {
    _TextList.emplace_back(value);
    if (static_cast<int>(_TextList.size()) > maxSize) _TextList.erase(_TextList.begin());
    if (!isHidden) Display();
}

void VoDebugCanvas::Display() {
    std::string text;
    for (auto it = _TextList.rbegin(); it != _TextList.rend(); ++it) {
        if (it != _TextList.rbegin()) text += "\n";
        text += *it;
    }
    if (platform::Label* label = textField.Get()) label->SetText(text);
}

void VoDebugCanvas::SetBacker(float width, float height, float x, float y) {
    platform::Image* image = backer.Get();
    auto* rect = image ? image->gameObject().GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) return;
    // The size itself: the size delta is the size only when both anchors meet.
    rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, height);
    rect->anchoredPosition = {x, y};
    platform::Layout::Rebuild(gameObject());  // the panel moves at once, not at the next pass
}

void VoDebugCanvas::HideCanvas() {
    if (platform::Label* label = textField.Get()) label->SetText("D");
    isHidden = true;
    SetBacker(40.0f, 40.0f, -290.0f, 70.0f);
}

void VoDebugCanvas::ShowCanvas() {
    Display();
    isHidden = false;
    SetBacker(620.0f, 200.0f, 0.0f, -10.0f);
}

void VoDebugCanvas::ToggleCanvas() {
    if (isHidden)
        ShowCanvas();
    else
        HideCanvas();
}

void VoDebugCanvas::Start() {
    timeleft = updateInterval;
}

void VoDebugCanvas::Update() {
    const float dt = platform::Time::deltaTime();
    const float s = platform::Time::timeScale();
    timeleft -= dt;
    // A stopped clock (time scale 0) has no rate to add.
    if (dt > 0.0f) accum += s / dt;
    frames += 1;
    if (timeleft > 0.0f) return;
    const float rate = accum / static_cast<float>(frames);
    if (platform::Label* label = fpsTextField.Get()) {
        // A steady rate reads the same every time: the text is made again only when its
        // inputs changed (by their bits: -0 prints a sign).
        const auto bits = platform::BitCast<std::uint32_t>(rate);
        const int target = platform::Time::targetFrameRate();
        if (!fpsTextMade_ || bits != fpsTextRate_ || target != fpsTextTarget_) {
            fpsText_ = FixedTwo(rate) + " FPS / " + std::to_string(target);
            fpsTextMade_ = true;
            fpsTextRate_ = bits;
            fpsTextTarget_ = target;
        }
        label->SetText(fpsText_);
        label->color = rate < 10.0f ? kRed : rate < 30.0f ? kYellow : kGreen;
    }
    accum = 0.0f;
    frames = 0;
    timeleft = updateInterval;
}

}  // namespace Vo
