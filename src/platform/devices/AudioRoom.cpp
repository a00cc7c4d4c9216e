#include "platform/devices/AudioRoom.h"

namespace platform {

RoomShape AudioRooms::Shape(AudioRoom room) {
    switch (room) {
        case AudioRoom::None:
            return {};
        // A wooden hall: a warm, fairly long tail.
        case AudioRoom::Hall:
            return {.decay = 1.3f, .predelay = 0.018f, .size = 1.3f, .damping = 0.45f, .wet = 0.3f};
        // A bamboo garden: open air, a short bright flutter off the stalks.
        case AudioRoom::Bamboo:
            return {.decay = 1.0f, .predelay = 0.008f, .size = 0.7f, .damping = 0.2f, .wet = 0.26f};
        // A firing range: hard concrete walls, a long dark slap.
        case AudioRoom::Range:
            return {.decay = 1.6f, .predelay = 0.03f, .size = 1.6f, .damping = 0.6f, .wet = 0.28f};
    }
    return {};
}

const char* AudioRooms::Name(AudioRoom room) {
    switch (room) {
        case AudioRoom::None:
            return "none";
        case AudioRoom::Hall:
            return "hall";
        case AudioRoom::Bamboo:
            return "bamboo";
        case AudioRoom::Range:
            return "range";
    }
    return "none";
}

}  // namespace platform
