// What the sound and music switches share: an "on" or "off" sprite and a state kept under a
// key the scene gives (1 on, 0 off; a missing key reads as on, any other value as off). The
// button's click flips it; what the state switches is the derived class's.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class NOnOffSwitch : public platform::Component {
  public:
    std::string key;
    const platform::Sprite* on = nullptr;
    const platform::Sprite* off = nullptr;
    platform::Ref<platform::Image> image;
    bool isEnable = true;

    // Flips the switch, applies and stores it; the button's click handler.
    void Check();

  protected:
    void Start() override;
    virtual void SwitchOff() = 0;
    virtual void SwitchOn() = 0;
};
