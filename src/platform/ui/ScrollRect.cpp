#include "platform/ui/ScrollRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

namespace platform {

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    vertical_ = v;
    TraceEvent("scroll").Str("object", gameObject().name()).Num("y", v);
}

}  // namespace platform
