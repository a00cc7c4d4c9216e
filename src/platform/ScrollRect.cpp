/*
 * Stores the vertical scroll position unclamped and traces every call, changed or not.
 */
#include "platform/ScrollRect.h"

#include "platform/GameObject.h"
#include "platform/Trace.h"

namespace platform {

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    vertical_ = v;
    TraceEvent("scroll").Str("object", gameObject().name()).Num("y", v);
}

}  // namespace platform
