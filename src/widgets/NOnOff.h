// An on/off marker without fields or behaviour.
#pragma once

#include "platform/core/Component.h"

class NOnOff : public platform::Component {
  protected:
    void Start() override {}
    void Update() override {}
};
