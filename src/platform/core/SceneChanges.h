// A process-wide count of the changes that decide what the scenes hold and show: an object
// switched on or off (itself or through a parent), moved to another parent, a component added,
// switched on or off, or destroyed, any object destroyed, a view's visibility. What would
// otherwise read such state afresh every frame keeps the count it last acted on and has
// nothing to do while the count stands.
#pragma once

#include <cstdint>

namespace platform {

class SceneChanges {
  public:
    static std::uint64_t count() { return count_; }
    static void Note() { ++count_; }

  private:
    static inline std::uint64_t count_ = 0;
};

}  // namespace platform
