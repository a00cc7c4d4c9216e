/*
 * Simulates the permission dialog. A request marks the dialog as up, may pause the engine, and
 * posts the answer to the main thread; when it runs, that answer clears the mark, records a grant
 * and resumes the engine. Requests made in between are counted but otherwise ignored.
 */
#include "platform/services/Permissions.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/MainThread.h"

namespace platform {

Permissions::~Permissions() {
    if (current_ == this) current_ = nullptr;
}

SimulatedPermissions::~SimulatedPermissions() = default;

bool SimulatedPermissions::HasUserAuthorizedPermission(std::string_view name) const {
    return granted_.find(name) != granted_.end();
}

void SimulatedPermissions::RequestUserPermission(std::string_view name) {
    ++requestCount;
    // One dialog at a time, as the system does: a second request while one is up is dropped.
    if (dialogUp_) return;
    TraceEvent("permission").Str("name", name).Str("action", "request");
    dialogUp_ = true;
    Engine* engine = Engine::Current();
    // Captured by value, so the answer resumes the engine only if this request was set to pause
    // it, even if the option changes meanwhile.
    const bool pause = dialogPausesApp;
    if (engine && pause) engine->SetPaused(true);
    const std::weak_ptr<int> alive = alive_;
    PostToMainThread(answerSeconds, [this, alive, pause, n = std::string(name)] {
        // Expired once this object is destroyed, so it must be tested before any member is
        // touched.
        if (alive.expired()) return;
        dialogUp_ = false;
        const bool granted = nextAnswer;
        if (granted) granted_.insert(n);
        TraceEvent("permission").Str("name", n).Str("result", granted ? "granted" : "denied");
        if (Engine* e = Engine::Current(); e && pause) e->SetPaused(false);
    });
}

}  // namespace platform
