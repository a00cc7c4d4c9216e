// Delivery of service callbacks on the main thread: a posted callback runs in the tween pass of
// a later frame, never inside the call that posted it, as a real SDK's callbacks arrive.
#pragma once

#include <functional>

namespace platform {

// Runs `callback` once `delaySeconds` of unscaled time have passed (0: the next frame). Without
// a running engine the callback is dropped.
void PostToMainThread(float delaySeconds, std::function<void()> callback);

}  // namespace platform
