// The music switch: shows its "on" or "off" sprite and keeps its state under a key the scene
// gives (1 on, 0 off; a missing key reads as on, any other value as off). Switching off mutes
// the director's music and closes the music bus. Switching on brings back what switching
// off silenced: the music bus opens and the director's music switch goes on; when the
// director's layers were up at the moment of muting, EnableMusic fades them back in.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class NOnOffMusic : public platform::Component {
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
    void Update() override {}

  private:
    bool layersWereUp_ = false;
};
