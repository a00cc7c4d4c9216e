/*
 * Runs the layout pass over a tree of objects and holds the arithmetic for stacks and grids. Visit
 * walks top down: at an active object a fitter first applies the group's preferred size, the
 * resulting rectangle is written to the transform, listeners hear of a new size, and the group and
 * scroll view then position their content before the children are visited. The order matters
 * because a child's rectangle is computed from its parent's, so the parent must be settled first.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/ScrollRect.h"

namespace platform {
namespace {

// Inactive children are left out altogether, so they take no slot and no spacing.
std::vector<RectTransform*> Children(const GameObject& o) {
    std::vector<RectTransform*> out;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        GameObject& c = o.child(i);
        if (!c.activeSelf()) continue;
        if (auto* rt = c.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

bool Horizontal(RectTransform::Axis a) {
    return a == RectTransform::Axis::Horizontal;
}

}  // namespace

// Adds lengths and gaps along the axis and takes the largest child across it: three 50-wide
// children in a row with spacing 10 and side paddings of 5 need 150 + 20 + 10 = 180.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const auto children = Children(gameObject());
    float along = 0.0f, across = 0.0f;
    for (const RectTransform* c : children) {
        const Vec2 s = c->size();
        along += Horizontal(axis_) ? s.x : s.y;
        across = std::max(across, Horizontal(axis_) ? s.y : s.x);
    }
    if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
    along += PaddingAlong(axis_);
    across += PaddingAlong(Horizontal(axis_) ? RectTransform::Axis::Vertical
                                             : RectTransform::Axis::Horizontal);
    return Horizontal(axis_) ? Vec2{along, across} : Vec2{across, along};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    const auto* self = gameObject().GetComponent<RectTransform>();
    if (!self) return;
    const Vec2 size = self->size();
    float pos = Horizontal(axis_) ? padding.left : padding.top;
    const float innerAcross = Horizontal(axis_) ? size.y - padding.top - padding.bottom
                                                : size.x - padding.left - padding.right;
    for (RectTransform* c : Children(gameObject())) {
        // Read before PlaceAt, which collapses the anchors and turns this resolved size into the
        // size delta.
        const Vec2 s = c->size();
        if (Horizontal(axis_)) {
            c->PlaceAt(pos, padding.top, s.x, stretchAcross ? innerAcross : s.y);
            pos += s.x + spacing;
        } else {
            c->PlaceAt(padding.left, pos, stretchAcross ? innerAcross : s.x, s.y);
            pos += s.y + spacing;
        }
    }
}

int GridLayoutGroup::ColumnCount(int children) const {
    const int n = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return n;
        case Constraint::FixedRowCount:
            // Rounds up so that no child is left over: 7 children in 3 rows give (7 + 2) / 3 = 3
            // columns.
            return std::max(1, (children + n - 1) / n);
        case Constraint::Flexible:
            break;
    }
    const auto* self = gameObject().GetComponent<RectTransform>();
    const float inner = self ? self->size().x - padding.left - padding.right : cellSize.x;
    // A row of n cells has n - 1 gaps, so one gap is added to the inner width before dividing: 320
    // with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns.
    return std::max(1, static_cast<int>((inner + spacing.x) / (cellSize.x + spacing.x)));
}

Vec2 GridLayoutGroup::PreferredSize() const {
    const int count = static_cast<int>(Children(gameObject()).size());
    // Fewer children than columns need just their own width; with no children the width is still
    // one cell, while the height is padding alone.
    const int columns = std::min(ColumnCount(count), std::max(count, 1));
    const int rows = count > 0 ? (count + columns - 1) / columns : 0;
    auto span = [](int n, float cell, float gap) {
        return n > 0 ? static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap : 0.0f;
    };
    return {padding.left + padding.right + span(columns, cellSize.x, spacing.x),
            padding.top + padding.bottom + span(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Arrange() {
    const auto children = Children(gameObject());
    const int columns = ColumnCount(static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        children[i]->PlaceAt(padding.left + static_cast<float>(col) * (cellSize.x + spacing.x),
                             padding.top + static_cast<float>(row) * (cellSize.y + spacing.y),
                             cellSize.x, cellSize.y);
    }
}

namespace {

void Visit(GameObject& o) {
    // An inactive object ends the walk for its whole subtree, whose rectangles this pass leaves as
    // they were.
    if (!o.activeSelf()) return;
    auto* rt = o.GetComponent<RectTransform>();
    auto* group = o.GetComponent<LayoutGroup>();
    const bool grouped = rt && group && group->enabled();
    if (const auto* fitter = o.GetComponent<ContentSizeFitter>();
        fitter && fitter->enabled() && grouped) {
        // The children's sizes are read before their own fitters run, so a change made by a nested
        // fitter reaches this object on the next Rebuild.
        const Vec2 preferred = group->PreferredSize();
        if (fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize)
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
        if (fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
    }
    if (rt) {
        const RectTransform::Rect r = rt->worldRect();
        const Vec2 canvas = rt->canvasSize();
        o.transform().rect = {r.x / canvas.x, r.y / canvas.y, r.width / canvas.x,
                              r.height / canvas.y};
        rt->NotifyIfResized();
    }
    if (grouped) group->Arrange();
    if (auto* scroll = o.GetComponent<ScrollRect>(); scroll && scroll->enabled())
        scroll->PlaceContent();
    for (std::size_t i = 0; i < o.childCount(); ++i) Visit(o.child(i));
}

}  // namespace

void Layout::Rebuild(GameObject& root) {
    Visit(root);
}

}  // namespace platform
