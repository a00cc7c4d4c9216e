/*
 * Checks the id's form before recording an initialisation, so a malformed id leaves the count and
 * the last accepted id as they were.
 */
#include "platform/services/Push.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/services/ServiceIds.h"

namespace platform {

PushService::~PushService() {
    if (current_ == this) current_ = nullptr;
}

void SimulatedPush::Initialize(std::string_view id) {
    if (const std::string what = CheckUuid(id); !what.empty()) {
        // The message carries the reason only, never the id itself.
        Log::Error("The push service refused its application id: " + what);
        TraceEvent("push").Str("action", "refused");
        return;
    }
    ++initializeCount;
    appId = std::string(id);
    TraceEvent("push").Str("action", "initialize");
}

}  // namespace platform
