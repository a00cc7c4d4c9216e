/*
 * Holds a lamp's state; only real changes are counted, traced and passed on.
 */
#include "platform/java/TorchDevice.h"

#include "platform/core/Trace.h"

namespace platform {

void TorchDevice::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    ++switches_;
    TraceEvent("torch").Bool("on", on);
    if (backend_) backend_->SetOn(on);
}

}  // namespace platform
