/*
 * Gives active children consecutive rows on each update, so switching one off closes the gap.
 */
#include "app/StackLayout.h"

#include "platform/core/GameObject.h"

namespace app {
namespace {

void Shift(platform::GameObject& object, float dy) {
    object.transform().rect.y += dy;
    for (std::size_t i = 0; i < object.childCount(); ++i) Shift(object.child(i), dy);
}

}  // namespace

void StackLayout::Update() {
    const platform::GameObject& self = gameObject();
    int row = 0;
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        platform::GameObject& child = self.child(i);
        if (!child.activeSelf()) continue;
        // The move is relative to where the child is now, so one already in its row gives 0 and
        // its subtree is not walked.
        const float dy = top + static_cast<float>(row) * step - child.transform().rect.y;
        if (dy != 0.0f) Shift(child, dy);
        ++row;
    }
}

}  // namespace app
