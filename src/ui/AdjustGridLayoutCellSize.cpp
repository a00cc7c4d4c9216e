/*
 * Divides the space left after padding and gaps evenly among the grid's cells. Start computes once
 * and then subscribes to size changes, and OnDestroy uses the stored token to unsubscribe.
 */
#include "ui/AdjustGridLayoutCellSize.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

void AdjustGridLayoutCellSize::Start() {
    UpdateCellSize();
    if (auto* rt = gameObject().GetComponent<platform::RectTransform>()) {
        // The callback holds a weak handle, so a call after this component is gone does nothing.
        const platform::Ref<AdjustGridLayoutCellSize> self(this);
        token_ = rt->SubscribeDimensionsChanged([self] {
            if (AdjustGridLayoutCellSize* a = self.Get()) a->UpdateCellSize();
        });
    }
}

void AdjustGridLayoutCellSize::OnDestroy() {
    if (auto* rt = gameObject().GetComponent<platform::RectTransform>())
        rt->UnsubscribeDimensionsChanged(token_);
}

void AdjustGridLayoutCellSize::UpdateCellSize() {
    auto* grid = gameObject().GetComponent<platform::GridLayoutGroup>();
    const auto* rt = gameObject().GetComponent<platform::RectTransform>();
    // The scene must give the grid at least one column or row.
    if (!grid || !rt || grid->constraintCount < 1) return;
    const platform::Vec2 size = rt->size();
    const auto n = static_cast<float>(grid->constraintCount);
    const platform::RectOffset& p = grid->padding;
    const bool fixed = ratioMode == RatioMode::Fixed;
    if (expand == Axis::X || expand == Axis::XY) {
        // There are n - 1 gaps between n cells: width 330, paddings 10 and 10, spacing 10 and 4
        // columns give (330 - 20 - 30) / 4 = 70. In Fixed mode the ratio multiplies the computed
        // side to give the other.
        const float w = (size.x - p.left - p.right - grid->spacing.x * (n - 1.0f)) / n;
        grid->cellSize = {w, fixed ? w * cellRatio : grid->cellSize.y};
    }
    if (expand == Axis::Y || expand == Axis::XY) {
        const float h = (size.y - p.top - p.bottom - grid->spacing.y * (n - 1.0f)) / n;
        grid->cellSize = {fixed ? h * cellRatio : grid->cellSize.x, h};
    }
}
