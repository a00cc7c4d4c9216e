/*
 * Each frame maps the picture's index to a room; an unset callback or an index outside the list
 * gives no room.
 */
#include "app/scenes/DojoRoom.h"

namespace app {

void DojoRoom::Update() {
    const int shown = picture ? picture() : -1;
    const bool known = shown >= 0 && shown < static_cast<int>(rooms.size());
    platform::AudioRooms::Set(known ? rooms[static_cast<std::size_t>(shown)]
                                    : platform::AudioRoom::None);
}

void DojoRoom::OnDisable() {
    platform::AudioRooms::Set(platform::AudioRoom::None);
}

}  // namespace app
