/*
 * Suspends a coroutine once per frame for the requested count, then calls the callback, which is
 * passed by value so that the coroutine owns it while waiting.
 */
#include "ui/DelayedCallManager.h"

#include <utility>

platform::Routine DelayedCallManager::WaitFrames(int framesToWait,
                                                 platform::InplaceFunction<void()> callback) {
    for (int i = 0; i < framesToWait; ++i) co_await platform::NextFrame{};
    if (callback) callback();
}

void DelayedCallManager::DelayedFramesCall(int framesToWait,
                                           platform::InplaceFunction<void()> callback) {
    StartRoutine(WaitFrames(framesToWait, std::move(callback)));
}
