// Hides its scene object, once, when it starts while the remove-ads switch is on: ad-related
// pieces of the interface disappear for users without ads.
#pragma once

#include <string>

#include "platform/core/Component.h"

class NIsRemoveAds : public platform::Component {
  public:
    std::string key = "isRemoveAds";

  protected:
    void Start() override;
};
