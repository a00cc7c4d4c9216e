/*
 * Keeps a bounded value and reports its changes. SetValue compares the states before and after a
 * write to choose the delegates to call, while SetMaxValue adjusts the value silently.
 */
#include "util/VoProgressPropertyF.h"

namespace Vo {

VoProgressPropertyF::VoProgressPropertyF(float maxValue_, float currentValue_, bool scaleWithMax_)
    : maxValue(maxValue_),
      currentValue(currentValue_ == -1.0f ? maxValue_ : currentValue_),
      scaleWithMax(scaleWithMax_) {}

void VoProgressPropertyF::SetMaxValue(float value) {
    if (scaleWithMax) {
        // From a maximum of 0 there is no share to keep: the value stays.
        if (maxValue > 0.0f) currentValue = currentValue / maxValue * value;
        // Assigned after the rescaling, which needs the old maximum: 30 of 60 becomes 50 of 100.
        maxValue = value;
    } else {
        maxValue = value;
        if (currentValue > maxValue) currentValue = maxValue;
    }
}

void VoProgressPropertyF::SetValue(float value) {
    wasAtMin = currentValue == 0.0f;
    // Taken before the write, so that writing the maximum again does not repeat onReachMax.
    wasAtMax = currentValue == maxValue;
    float v = value < 0.0f ? 0.0f : value;
    if (v > maxValue) v = maxValue;
    oldValue = currentValue;
    // Stored before the delegates run, so they already read the new value.
    currentValue = v;
    if (v == 0.0f && oldValue != 0.0f && onReachMin) onReachMin();
    if (currentValue == maxValue && !wasAtMax && onReachMax) onReachMax();
    if (currentValue != oldValue && onModify) onModify(currentValue);
}

float VoProgressPropertyF::Percent() const {
    return maxValue > 0.0f ? currentValue / maxValue : 0.0f;
}

void VoProgressPropertyF::ClearDelegates() {
    onReachMin = nullptr;
    onReachMax = nullptr;
    onModify = nullptr;
}

}  // namespace Vo
