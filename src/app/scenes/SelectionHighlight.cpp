#include "app/scenes/SelectionHighlight.h"

namespace app {

void SelectionHighlight::Update() {
    if (!current) return;
    const int on = current();
    for (auto& [image, value] : options)
        if (platform::Image* i = image.Get()) i->color = value == on ? selectedTint : normalTint;
}

}  // namespace app
