/*
 * Holds the one notice currently up: Show replaces it, and Current drops it once its time has
 * passed.
 */
#include "platform/ui/Toast.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {

void Toast::Show(std::string_view text, bool longDuration) {
    TraceEvent("toast").Str("text", text);
    const double now = Time::unscaledTimeAsDouble();
    messages_.clear();
    messages_.push_back({std::string(text), now + (longDuration ? kLongSeconds : kShortSeconds)});
}

const std::vector<Toast::Message>& Toast::Current() {
    const double now = Time::unscaledTimeAsDouble();
    // Expired messages are dropped here, on reading, and one ending exactly now is already gone.
    std::erase_if(messages_, [now](const Message& m) { return m.until <= now; });
    return messages_;
}

}  // namespace platform
