// The real wall clock in a browser: UTC from the system clock, local time from the page's
// time zone. Game code reads time only through WallClock.
#pragma once

#include "platform/core/WallClock.h"

namespace platform::web {

class WebClock final : public WallClock {
  public:
    DateTime UtcNow() const override;
    DateTime LocalNow() const override;
    std::int64_t UtcOffsetSecondsAt(DateTime utc) const override;  // the page's time zone
};

}  // namespace platform::web
