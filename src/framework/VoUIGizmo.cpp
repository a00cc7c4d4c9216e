/*
 * Reads the canvas scale into ratio and sends rectangle outlines, edge by edge, to an optional
 * line callback.
 */
#include "framework/VoUIGizmo.h"

#include "platform/core/Engine.h"

namespace Vo {

void VoUIGizmo::FindRatio() {
    // The search is repeated only while the reference is empty. Without a canvas, ratio keeps its
    // last value, 1 at first.
    if (!canvas)
        if (platform::Engine* e = platform::Engine::Current())
            canvas = e->FindFirstObjectOfType<platform::Canvas>();
    if (const platform::Canvas* c = canvas.Get()) ratio = c->scaleFactor;
}

void VoUIGizmo::DrawRect(platform::Vec3 center, float width, float height) const {
    if (!editorLines) return;
    const float l = center.x - width / 2, r = center.x + width / 2;
    const float b = center.y - height / 2, t = center.y + height / 2;
    const float z = center.z;
    editorLines({l, b, z}, {r, b, z}, drawColor_);
    editorLines({l, t, z}, {r, t, z}, drawColor_);
    editorLines({l, b, z}, {l, t, z}, drawColor_);
    editorLines({r, b, z}, {r, t, z}, drawColor_);
}

}  // namespace Vo
