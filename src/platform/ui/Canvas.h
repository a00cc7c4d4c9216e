// A UI canvas: the root of a tree of UI rectangles, sized in reference units.
//
// The player tells every canvas the screen it draws on before each draw (`SetScreen`); a
// canvas whose screen changed size or density tells its listeners at once, so that a scene
// can lay itself out again for the new shape before the frame is drawn. The first canvas
// drawn (the lowest sorting order) sets the reference screen the whole UI is placed on: its
// `referenceSize`, scaled by one factor to fit the screen.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Canvas : public Component {
  public:
    // Brings the layout of every canvas in the current engine up to date at once.
    static void ForceUpdateCanvases();
    static int forcedUpdates() { return forcedUpdates_; }

    int sortingOrder = 0;
    Vec2 referenceSize{1280.0f, 720.0f};
    float scaleFactor = 1.0f;  // canvas units to screen pixels

    // The screen in pixels, and its pixels per point (a CSS pixel in a browser, 1 on the
    // desktop); zero until a player has drawn the canvas.
    void SetScreen(int width, int height, float pixelsPerPoint);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    int SubscribeScreenChanged(std::function<void()> handler);
    void UnsubscribeScreenChanged(int token);

  private:
    static inline int forcedUpdates_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    float pixelsPerPoint_ = 1.0f;
    std::vector<std::pair<int, std::function<void()>>> screenListeners_;
    int nextToken_ = 1;
};

}  // namespace platform
