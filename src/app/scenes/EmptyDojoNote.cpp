#include "app/scenes/EmptyDojoNote.h"

namespace app {

void EmptyDojoNote::Update() {
    platform::GameObject* shown = note.Get();
    const platform::GameObject* holder = container.Get();
    if (!shown || !holder) return;
    bool empty = true;
    for (std::size_t i = 0; i < holder->childCount() && empty; ++i)
        empty = !holder->child(i).activeSelf();
    if (shown->activeSelf() != empty) shown->SetActive(empty);
}

}  // namespace app
