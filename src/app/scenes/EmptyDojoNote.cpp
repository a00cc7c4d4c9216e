#include "app/scenes/EmptyDojoNote.h"

#include "app/scenes/UiParts.h"

#include "platform/core/SceneChanges.h"

namespace app {

void EmptyDojoNote::Update() {
    // Taken before acting, so what this switches is looked at once more next frame.
    const std::uint64_t changes = platform::SceneChanges::count();
    if (changes == seenChanges_) return;
    seenChanges_ = changes;
    platform::GameObject* shown = note.Get();
    const platform::GameObject* holder = container.Get();
    if (!shown || !holder) return;
    bool empty = true;
    for (std::size_t i = 0; i < holder->childCount() && empty; ++i)
        empty = !holder->child(i).activeSelf();
    const bool on = empty && !AnyUp(dialogs);
    if (shown->activeSelf() != on) shown->SetActive(on);
}

}  // namespace app
