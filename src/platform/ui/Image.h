// A UI image: a sprite tinted by a colour.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

namespace platform {

class Image : public Component {
  public:
    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

}  // namespace platform
