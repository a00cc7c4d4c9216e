// The room the effects are heard in. A small stereo reverb on the mixer's effects bus gives a
// shot its tail; the scene says which room it stands in (a dojo's backdrop), and None is dry,
// as the menus are. The music bus is never in a room.
//
// Rooms are what a listener hears, not what the game does: choosing one is not traced.
#pragma once

#include <cstdint>

namespace platform {

enum class AudioRoom : std::uint8_t { None, Hall, Bamboo, Range };

struct RoomShape {
    float decay = 0.0f;     // seconds for the reverb alone to fall by 60 dB
    float predelay = 0.0f;  // seconds before the first reflection
    float size = 1.0f;      // scales the reverb's delay lines
    float damping = 0.0f;   // 0 bright .. 1 dark: how fast the high end dies in the tail
    float wet = 0.0f;       // the reverb's level against the dry sound
    bool operator==(const RoomShape&) const = default;
};

class AudioRooms {
  public:
    static AudioRoom Current() { return current_; }
    static void Set(AudioRoom room) { current_ = room; }
    // Dry again: a new run of the app starts outside any room.
    static void Reset() { current_ = AudioRoom::None; }
    static RoomShape Shape(AudioRoom room);
    static const char* Name(AudioRoom room);

  private:
    static inline AudioRoom current_ = AudioRoom::None;
};

}  // namespace platform
