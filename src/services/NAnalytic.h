#pragma once

#include <string>

#include "platform/core/Component.h"

// The analytics name of the scene object it sits on; data for scene bindings.
class NAnalytic : public platform::Component {
  public:
    std::string name;
    std::string positionName;
    bool isUseObjectName = false;

  protected:
    void Start() override;
};
