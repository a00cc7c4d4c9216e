#include "platform/ui/ColorPicker.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

namespace platform {

void ColorPicker::PickAt(float u, float v) {
    marker_ = {std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)};
    // Hue 1 is hue 0 again; stop just short so the right edge stays red-violet, not red.
    color_ = Color::HSVToRGB(std::min(marker_.x, 0.999f), 1.0f - marker_.y, 1.0f);
    Report();
}

void ColorPicker::Pick(Color color) {
    color_ = color;
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(color, h, s, v);
    marker_ = {h, 1.0f - s};
    Report();
}

int ColorPicker::SubscribeColorChanged(Handler handler) {
    const int token = nextToken_++;
    handlers_.emplace_back(token, std::move(handler));
    return token;
}

void ColorPicker::UnsubscribeColorChanged(int token) {
    if (token == 0) return;
    for (auto& [t, h] : handlers_)
        if (t == token) t = 0;
    if (depth_ == 0) std::erase_if(handlers_, [](const auto& e) { return e.first == 0; });
}

void ColorPicker::Report() {
    TraceEvent("color")
        .Str("object", gameObject().name())
        .Num("r", color_.r)
        .Num("g", color_.g)
        .Num("b", color_.b);
    ++depth_;
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (handlers_[i].first == 0) continue;
        // A copy: a handler that subscribes may move the entry it runs from.
        const Handler h = handlers_[i].second;
        if (h) h(color_);
    }
    if (--depth_ == 0) std::erase_if(handlers_, [](const auto& e) { return e.first == 0; });
}

}  // namespace platform
