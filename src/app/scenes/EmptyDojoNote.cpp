#include "app/scenes/EmptyDojoNote.h"

#include "app/scenes/UiParts.h"

namespace app {

void EmptyDojoNote::Update() {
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
