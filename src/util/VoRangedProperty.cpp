/*
 * Reduces either form of input to bounds and the hasRange flag, by which Value chooses between a
 * random draw and the fixed _value. SetMin and SetMax then move one bound without passing the
 * other.
 */
#include "util/VoRangedProperty.h"

#include <utility>

#include "platform/core/Random.h"

namespace Vo {

void VoRangedProperty::CopyDataFrom(const VoRangedProperty& model) {
    SetValueMinMax(model.min, model.max);
}

void VoRangedProperty::SetValueBase(float baseValue, float range_, float percentRange_,
                                    bool capAtZero_) {
    _value = baseValue;
    range = range_;
    percentRange = percentRange_;
    capAtZero = capAtZero_;
    if (range == 0.0f && percentRange == 0.0f) {
        hasRange = false;
        return;
    }
    hasRange = true;
    const float spread = _value * percentRange;
    // Base 100 with percentRange 0.1 and range 5 has a spread of 10 and gives 85..115.
    min = _value - spread - range;
    max = _value + spread + range;
    if (capAtZero && ((_value > 0.0f && min < 0.0f) || (_value < 0.0f && min > 0.0f))) min = 0.0f;
    // A negative base makes the spread negative: -10 with percentRange 2 gives 10 and -30, the cap
    // turns 10 into 0, and the swap leaves -30..0.
    if (min > max) std::swap(min, max);
}

void VoRangedProperty::SetValueMinMax(float min_, float max_) {
    min = min_;
    max = max_;
    if (min != max) {
        hasRange = true;
        return;
    }
    _value = min;
    range = 0.0f;
    percentRange = 0.0f;
    capAtZero = false;
    hasRange = false;
}

void VoRangedProperty::SetValueMinMax(float min_) {
    SetValueMinMax(min_, min_);
}

void VoRangedProperty::SetMin(float value) {
    min = value > max ? max : value;
    if (min != max) hasRange = true;
}

void VoRangedProperty::SetMax(float value) {
    max = value < min ? min : value;
    if (min != max) hasRange = true;
}

float VoRangedProperty::Value() const {
    return hasRange ? platform::Random::Range(min, max) : _value;
}

}  // namespace Vo
