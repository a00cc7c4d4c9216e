/*
 * Each call is traced first and then, except for Init, handed to the backend if one is set, so
 * traces need no device.
 */
#include "platform/devices/Vibration.h"

#include "platform/core/Trace.h"

namespace platform {

void Vibration::Init() {
    initialized_ = true;
    TraceEvent("vibrate_init");
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    TraceEvent("vibrate").Int("ms", milliseconds);
    if (backend_) backend_->Vibrate(milliseconds);
}

void Vibration::Cancel() {
    TraceEvent("vibrate_cancel");
    if (backend_) backend_->Cancel();
}

}  // namespace platform
