#include "platform/services/MainThread.h"

#include <memory>

#include "platform/core/TweenEngine.h"

namespace platform {

void PostToMainThread(float delaySeconds, std::function<void()> callback) {
    TweenEngine* tweens = TweenEngine::Current();
    if (!tweens || !callback) return;
    // The capture must fit the delayed call's in-place buffer: hold the callback by pointer.
    auto held = std::make_shared<std::function<void()>>(std::move(callback));
    tweens->DelayedCall(delaySeconds < 0.0f ? 0.0f : delaySeconds, [held] { (*held)(); });
}

}  // namespace platform
