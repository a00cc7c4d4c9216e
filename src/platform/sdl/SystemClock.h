// The real wall clock, for the desktop player only: game code reads time through WallClock.
#pragma once

#include "platform/core/WallClock.h"

namespace platform::sdl {

class SystemClock final : public WallClock {
  public:
    DateTime UtcNow() const override;
    DateTime LocalNow() const override;
    std::int64_t UtcOffsetSecondsAt(DateTime utc) const override;  // the system's zone rules
};

}  // namespace platform::sdl
