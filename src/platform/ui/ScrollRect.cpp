/*
 * Keeps a scroll position as fractions of the content's overhang, the part that does not fit the
 * view. Scroll changes only the fractions; the content moves when PlaceContent next turns them
 * into an anchored position.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// How far the content reaches past the view along each axis, in canvas units.
Vec2 Overhang(const RectTransform& rt) {
    const RectTransform::Rect view = rt.parentRect();
    const Vec2 size = rt.size();
    return {std::max(0.0f, size.x - view.width), std::max(0.0f, size.y - view.height)};
}

}  // namespace

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    vertical_ = v;
    if (horizontal && !vertical) horizontal_ = std::clamp(1.0f - v, 0.0f, 1.0f);
    TraceEvent("scroll").Str("object", gameObject().name()).Num("y", v);
}

void ScrollRect::Scroll(Vec2 delta) {
    const auto* rt = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    const Vec2 over = Overhang(*rt);
    // Content that fits has no overhang to divide by, so its position stays.
    if (horizontal && over.x > 0.0f)
        horizontal_ = std::clamp(horizontal_ - delta.x / over.x, 0.0f, 1.0f);
    // Vertical 1 is the top, so dragging up by 50 over an overhang of 200 goes from 1 to 0.75,
    // which PlaceContent turns into a y of -50.
    if (vertical && over.y > 0.0f) vertical_ = std::clamp(vertical_ + delta.y / over.y, 0.0f, 1.0f);
}

void ScrollRect::PlaceContent() {
    auto* rt = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    const Vec2 over = Overhang(*rt);
    if (horizontal) rt->anchoredPosition.x = -over.x * horizontal_;
    if (vertical) rt->anchoredPosition.y = -over.y * (1.0f - vertical_);
}

}  // namespace platform
