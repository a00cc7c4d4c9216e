// A UI image: a sprite tinted by a colour.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

namespace platform {

class Image : public Component {
  public:
    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

}  // namespace platform
