/*
 * Resolves anchored rectangles into canvas units by walking up the object tree. Nothing is cached:
 * size and worldRect ask parentRect, which may ask an ancestor's worldRect in turn, so a change to
 * an ancestor shows at once and the cost grows with depth. The setters work backwards from a
 * wanted size or place to the stored fields.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

constexpr Vec2 kDefaultCanvas{1280.0f, 720.0f};

float& Along(Vec2& v, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal ? v.x : v.y;
}

}  // namespace

Vec2 RectTransform::canvasSize() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const auto* canvas = o->GetComponent<Canvas>()) return canvas->referenceSize;
    return kDefaultCanvas;
}

RectTransform::Rect RectTransform::parentRect() const {
    const Vec2 canvas = canvasSize();
    // The nearest ancestor that can supply a rectangle wins; a Canvas ends the search with the
    // full canvas, and plain objects with an empty screen rectangle are passed over.
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        if (const auto* rt = o->GetComponent<RectTransform>()) return rt->worldRect();
        if (o->GetComponent<Canvas>()) break;
        const ScreenRect& r = o->transform().rect;
        if (!r.empty()) return {r.x * canvas.x, r.y * canvas.y, r.w * canvas.x, r.h * canvas.y};
    }
    return {0.0f, 0.0f, canvas.x, canvas.y};
}

Vec2 RectTransform::size() const {
    const Rect p = parentRect();
    return {(anchorMax.x - anchorMin.x) * p.width + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y};
}

RectTransform::Rect RectTransform::worldRect() const {
    const Rect p = parentRect();
    const Vec2 s{(anchorMax.x - anchorMin.x) * p.width + sizeDelta.x,
                 (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y};
    const float refX = p.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * p.width;
    const float refY = p.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * p.height;
    // With pivot and both anchors at 0.5, a 1280-wide parent at 0, width 100 and no offset, the
    // reference is 640 and the left edge 640 - 50 = 590.
    return {refX + anchoredPosition.x - pivot.x * s.x, refY + anchoredPosition.y - pivot.y * s.y,
            s.x, s.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float length) {
    const Rect p = parentRect();
    const float span = axis == Axis::Horizontal ? (anchorMax.x - anchorMin.x) * p.width
                                                : (anchorMax.y - anchorMin.y) * p.height;
    // In a 400-wide parent spanned by anchors 0 to 1, a length of 300 stores -100.
    Along(sizeDelta, axis) = length - span;
}

void RectTransform::PlaceAt(float x, float y, float width, float height) {
    anchorMin = anchorMax = {0.0f, 0.0f};
    sizeDelta = {width, height};
    // Adds the pivot offset that worldRect subtracts again: x 10, width 100 and pivot 0.5 store
    // 60.
    anchoredPosition = {x + pivot.x * width, y + pivot.y * height};
}

int RectTransform::SubscribeDimensionsChanged(std::function<void()> handler) {
    const int token = nextToken_++;
    listeners_.emplace_back(token, std::move(handler));
    return token;
}

void RectTransform::UnsubscribeDimensionsChanged(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void RectTransform::NotifyIfResized() {
    const Vec2 now = size();
    if (now == lastSize_) return;
    // Stored before the handlers run, so a nested call at the same size stays silent.
    lastSize_ = now;
    // A copy: a listener may subscribe or unsubscribe.
    const auto listeners = listeners_;
    // A listener removed by an earlier one is still called this time.
    for (const auto& [token, handler] : listeners)
        if (handler) handler();
}

}  // namespace platform
