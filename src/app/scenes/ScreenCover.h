// The app's scene transitioner: a full-screen black image whose opacity is the fade.
#pragma once

#include "framework/VoTransitioner.h"

namespace app {

class ScreenCover : public Vo::VoTransitioner {
  protected:
    void Render() override;
};

}  // namespace app
