// A lighter click pulse for buttons that need no lock.
#pragma once

#include "platform/core/Component.h"

class NButtonAnimation : public platform::Component {
  public:
    void NTween();

  protected:
    void Start() override;
};
