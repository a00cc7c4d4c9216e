#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

namespace platform {

void Slider::SetValue(float v) {
    if (std::isnan(v)) return;
    // std::clamp needs lo <= hi; a slider authored upside down still clamps.
    const float next = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (next == value_) return;
    value_ = next;
    TraceEvent("slider").Str("object", gameObject().name()).Num("value", value_);
}

}  // namespace platform
