// Layout groups place the active children of their object (those with a RectTransform) in
// the object's rectangle during the layout pass. Stacking groups put them one after another
// along their axis, each keeping its own length, and stretch them across; grids put them in
// cells of one size, row by row from the top-left.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class LayoutGroup : public Component {
  public:
    RectOffset padding;

    // Left + right, or top + bottom.
    float PaddingAlong(RectTransform::Axis axis) const {
        return axis == RectTransform::Axis::Horizontal ? padding.left + padding.right
                                                       : padding.top + padding.bottom;
    }

    // The size the children need, for a content-size fitter.
    virtual Vec2 PreferredSize() const = 0;
    virtual void Arrange() = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0.0f;
    bool stretchAcross = true;  // children take the inner length across the axis

    RectTransform::Axis axis() const { return axis_; }
    // A stack may turn: a row on one screen, a column on another.
    void SetAxis(RectTransform::Axis axis) { axis_ = axis; }
    Vec2 PreferredSize() const override;
    void Arrange() override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(RectTransform::Axis axis) : axis_(axis) {}

  private:
    RectTransform::Axis axis_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(RectTransform::Axis::Horizontal) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(RectTransform::Axis::Vertical) {}
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    Constraint constraint = Constraint::FixedColumnCount;
    int constraintCount = 2;  // columns or rows; at least 1

    int ColumnCount(int children) const;
    Vec2 PreferredSize() const override;
    void Arrange() override;
};

// Gives its object the preferred size of the layout group beside it during the layout pass.
class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained = 0, PreferredSize = 1 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;
};

// The layout pass: fitters, then each rectangle, then its group's children, top down.
class Layout {
  public:
    static void Rebuild(GameObject& root);
};

}  // namespace platform
