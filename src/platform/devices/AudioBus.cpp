/*
 * Sets a bus's shared flag and traces real changes only; repeating a state does nothing.
 */
#include "platform/devices/AudioBus.h"

#include "platform/core/Trace.h"

namespace platform {

void AudioBuses::SetOn(AudioBus bus, bool on) {
    if (on_[Index(bus)] == on) return;
    on_[Index(bus)] = on;
    TraceEvent("bus").Str("bus", Name(bus)).Bool("on", on);
}

}  // namespace platform
