// Brings every canvas's layout up to date when its object becomes active and when it starts.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

class UI_LayoutRebuilder : public platform::Component {
  protected:
    void OnEnable() override { platform::Canvas::ForceUpdateCanvases(); }
    void Start() override { platform::Canvas::ForceUpdateCanvases(); }
};
