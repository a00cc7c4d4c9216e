/*
 * Compares the choice, the tints, the scene change count and the number of options with what the
 * images were last coloured from, and repaints the whole group only on a difference.
 */
#include "app/scenes/SelectionHighlight.h"

#include <cstring>

#include "platform/core/SceneChanges.h"

namespace app {
namespace {

bool Same(const platform::Color& a, const platform::Color& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // by the bits: a tint of -0 is set as given
}

}  // namespace

void SelectionHighlight::Update() {
    if (!current) return;
    const int on = current();
    const std::uint64_t changes = platform::SceneChanges::count();
    // An entry swapped in place leaves the number as it was, so it is repainted once something
    // else compared here moves.
    if (on == tinted_ && changes == tintedAt_ && options.size() == tintedCount_ &&
        Same(selectedTint, tintedSelected_) && Same(normalTint, tintedNormal_))
        return;
    tinted_ = on;
    tintedAt_ = changes;
    tintedCount_ = options.size();
    tintedSelected_ = selectedTint;
    tintedNormal_ = normalTint;
    for (auto& [image, value] : options)
        if (platform::Image* i = image.Get()) i->color = value == on ? selectedTint : normalTint;
}

}  // namespace app
