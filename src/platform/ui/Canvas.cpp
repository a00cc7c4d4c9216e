/*
 * Rebuilds canvas layouts on demand and tells subscribers when a canvas's screen changes.
 * Subscriptions are kept in order as token and handler pairs, and the token is what removes one.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {

void Canvas::ForceUpdateCanvases() {
    ++forcedUpdates_;
    Engine* engine = Engine::Current();
    if (!engine) return;
    for (Canvas* canvas : engine->FindObjectsOfType<Canvas>())
        Layout::Rebuild(canvas->gameObject());
}

void Canvas::SetScreen(int width, int height, float pixelsPerPoint) {
    if (width == screenWidth_ && height == screenHeight_ && pixelsPerPoint == pixelsPerPoint_)
        return;
    // Stored before the listeners run, so they read the new screen.
    screenWidth_ = width;
    screenHeight_ = height;
    pixelsPerPoint_ = pixelsPerPoint;
    // A copy: a listener may subscribe or unsubscribe.
    const auto listeners = screenListeners_;
    // A handler unsubscribed during this round is still called in it; one added waits for the next
    // change.
    for (const auto& [token, handler] : listeners)
        if (handler) handler();
}

int Canvas::SubscribeScreenChanged(std::function<void()> handler) {
    const int token = nextToken_++;
    screenListeners_.emplace_back(token, std::move(handler));
    return token;
}

void Canvas::UnsubscribeScreenChanged(int token) {
    std::erase_if(screenListeners_, [token](const auto& l) { return l.first == token; });
}

}  // namespace platform
