// The sound-effects switch: shows its "on" or "off" sprite, keeps its state under a key the
// scene gives (1 on, 0 off; a missing key reads as on, any other value as off) and switches
// the director's sound effects, with them the effects bus, on and off.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class NOnOffSound : public platform::Component {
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
};
