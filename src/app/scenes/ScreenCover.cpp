/*
 * Each render copies fadeProgress into the image's alpha, if there is one.
 */
#include "app/scenes/ScreenCover.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace app {

void ScreenCover::Render() {
    if (auto* image = gameObject().GetComponent<platform::Image>()) image->color.a = fadeProgress;
}

}  // namespace app
