/*
 * Converts an anchored size and offset from canvas units into a rectangle in screen fractions.
 */
#include "platform/ui/AnchoredRect.h"

#include "platform/core/GameObject.h"

namespace platform {

void AnchoredRect::Apply() {
    const float cx = anchor.x + anchoredPosition.x / kReferenceWidth;
    // Subtracted because screen y grows downwards: an offset of 72 from anchor 0.5 gives 0.4.
    const float cy = anchor.y - anchoredPosition.y / kReferenceHeight;
    const float w = sizeDelta.x / kReferenceWidth;
    const float h = sizeDelta.y / kReferenceHeight;
    gameObject().transform().rect = {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

}  // namespace platform
