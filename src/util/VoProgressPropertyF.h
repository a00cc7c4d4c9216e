// A float bounded by 0 and a maximum (a health bar, a battery, a progress bar) that calls back
// when it reaches 0, when it reaches the maximum and whenever a write changes it.
#pragma once

#include "framework/Delegate.h"

namespace Vo {

class VoProgressPropertyF {
  public:
    // currentValue -1 starts full.
    VoProgressPropertyF(float maxValue, float currentValue, bool scaleWithMax);

    float MaxValue() const { return maxValue; }
    // With scaleWithMax the value keeps its share of the maximum, else it is lowered to fit.
    // No callback. A maximum of 0 or below with scaleWithMax rescales nothing.
    void SetMaxValue(float value);

    float Value() const { return currentValue; }
    // Clamped into 0..MaxValue; then onReachMin, onReachMax and onModify as they apply, each
    // reading the fields as the callbacks before it left them.
    void SetValue(float value);

    // currentValue / maxValue; 0 with a maximum of 0 or below.
    float Percent() const;
    // currentValue = maxValue × fraction, unclamped, no callback.
    void SetPercent(float fraction) { currentValue = maxValue * fraction; }

    float OldValue() const { return oldValue; }
    void ClearDelegates();

    VoidDelegate onReachMin;
    VoidDelegate onReachMax;
    FloatDelegate onModify;

  private:
    float maxValue;
    float currentValue;
    float oldValue = 0.0f;
    bool wasAtMin = true;
    bool wasAtMax = true;
    bool scaleWithMax;
};

}  // namespace Vo
