// A UI slider with a value clamped to [minValue, maxValue].
//
// Trace: "slider" {object, value} whenever the value changes.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class Slider : public Component {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value() const { return value_; }
    void SetValue(float v);

  private:
    float value_ = 0.0f;
};

}  // namespace platform
