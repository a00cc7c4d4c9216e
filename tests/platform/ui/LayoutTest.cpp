/*
 * Builds small UI trees under a 1000 by 500 canvas and compares the resulting rectangles with
 * numbers worked out by hand. A RectTransform derives its rectangle from its parent's, its
 * anchors, pivot, position and sizeDelta. Layout groups then place the children and a fitter sizes
 * the group to its content, both during Canvas::ForceUpdateCanvases, so the tests run that pass
 * after a change and before reading. Coordinates grow to the right and down.
 */
#include "platform/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

class LayoutTest : public ::testing::Test {
  protected:
    // Returns a reference to the component, so a test can go on changing it after the object is
    // made.
    RectTransform& Rect(std::string name, GameObject* parent, Vec2 size) {
        GameObject& o = engine.CreateObject(std::move(name), parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        return rt;
    }

    Engine engine;
    // The initializer uses `engine`, so this member has to stay declared after it.
    GameObject& canvas = [this]() -> GameObject& {
        GameObject& c = engine.CreateObject("Canvas");
        c.AddComponent<Canvas>().referenceSize = {1000.0f, 500.0f};
        return c;
    }();
};

// The 400 by 200 panel sits at 300,150, since (1000 - 400) / 2 = 300 and (500 - 200) / 2 = 150.
// sizeDelta is added to the span of the anchors: stretched, 400 - 20 gives a width of 380; with
// both anchors on one point the span is zero and it is the size itself. In the last case the
// panel's corner is at 700,350, and the pivot puts the child's own corner there: 700 - 40 = 660.
TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangleInItsParent) {
    RectTransform& panel = Rect("Panel", &canvas, {400, 200});
    panel.anchorMin = panel.anchorMax = {0.5f, 0.5f};
    RectTransform& child = Rect("Child", &panel.gameObject(), {0, 0});
    const struct {
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        RectTransform::Rect want;
    } cases[] = {
        // Centred in the parent (which is centred in the canvas at 300,150).
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 225, 100, 50}},
        // Top-left corner, pivot top-left, moved right and down.
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {310, 170, 100, 50}},
        // Stretched over the parent with a 10-unit margin all round.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {310, 160, 380, 180}},
        // Bottom-right, pivot bottom-right.
        {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 30}, {660, 320, 40, 30}},
    };
    for (const auto& c : cases) {
        child.anchorMin = c.anchorMin;
        child.anchorMax = c.anchorMax;
        child.pivot = c.pivot;
        child.anchoredPosition = c.position;
        child.sizeDelta = c.sizeDelta;
        const RectTransform::Rect r = child.worldRect();
        EXPECT_FLOAT_EQ(r.x, c.want.x);
        EXPECT_FLOAT_EQ(r.y, c.want.y);
        EXPECT_FLOAT_EQ(r.width, c.want.width);
        EXPECT_FLOAT_EQ(r.height, c.want.height);
    }
    // The pass writes the normalised screen rectangle that drawing reads.
    Canvas::ForceUpdateCanvases();
    // Still the last case of the table, divided by the canvas size: 660 / 1000 and 30 / 500.
    EXPECT_FLOAT_EQ(child.gameObject().transform().rect.x, 0.66f);
    EXPECT_FLOAT_EQ(child.gameObject().transform().rect.h, 0.06f);

    // The anchors now span the panel's width of 400, so a width of 250 has to be stored as 250 -
    // 400 = -150.
    child.anchorMin = {0, 0};
    child.anchorMax = {1, 0};
    child.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 250);
    EXPECT_FLOAT_EQ(child.size().x, 250);
    EXPECT_FLOAT_EQ(child.sizeDelta.x, -150) << "the anchors keep spanning the parent";
}

TEST_F(LayoutTest, StackingGroupPlacesChildrenAndTheFitterTakesTheirLength) {
    RectTransform& panel = Rect("Panel", &canvas, {200, 10});
    auto& group = panel.gameObject().AddComponent<VerticalLayoutGroup>();
    // The first two values pad the sides and the last two the top and bottom, as the expected
    // offsets of 5 and 10 show.
    group.padding = {5, 5, 10, 10};
    group.spacing = 5;
    auto& fitter = panel.gameObject().AddComponent<ContentSizeFitter>();
    RectTransform& button = Rect("Button", &panel.gameObject(), {50, 60});
    RectTransform& content = Rect("Content", &panel.gameObject(), {50, 300});
    Rect("Hidden", &panel.gameObject(), {50, 999}).gameObject().SetActive(false);

    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(panel.size().y, 385) << "10 + 60 + 5 + 300 + 10; inactive children left out";
    const RectTransform::Rect p = panel.worldRect();
    const RectTransform::Rect b = button.worldRect();
    const RectTransform::Rect c = content.worldRect();
    EXPECT_FLOAT_EQ(b.y - p.y, 10);
    // Top padding, the button and one gap: 10 + 60 + 5.
    EXPECT_FLOAT_EQ(c.y - p.y, 75);
    EXPECT_FLOAT_EQ(b.x - p.x, 5);
    // The button asked for 50, but the group gives it the panel's width less the side padding: 200
    // - 5 - 5.
    EXPECT_FLOAT_EQ(b.width, 190) << "stretched across";

    // A disabled fitter leaves the length to whoever drives it.
    fitter.SetEnabled(false);
    panel.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(panel.size().y, 80);
}

// Cells keep filling row by row under each constraint; only the number of columns changes. Cell 4
// with three columns is in row 1, column 1, at 20 + 110 and 8 + 56. With three rows, five cells
// need two columns, so it starts row 2. Flexible takes as many columns as fit: five cells need 5 *
// 100 + 4 * 10 = 540 of the 960 inside the padding, hence one row.
TEST_F(LayoutTest, GridFillsRowsFromTheTopLeft) {
    RectTransform& grid = Rect("Grid", &canvas, {1000, 10});
    auto& layout = grid.gameObject().AddComponent<GridLayoutGroup>();
    layout.padding = {20, 20, 8, 8};
    layout.spacing = {10, 6};
    layout.cellSize = {100, 50};
    layout.constraintCount = 3;
    grid.gameObject().AddComponent<ContentSizeFitter>();
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&Rect("Cell" + std::to_string(i), &grid.gameObject(), {1, 1}));

    const struct {
        GridLayoutGroup::Constraint constraint;
        int count;
        float height;    // fitted
        Vec2 fifthCell;  // offset of cell 4 from the grid's corner
    } cases[] = {
        {GridLayoutGroup::Constraint::FixedColumnCount, 3, 8 + 50 + 6 + 50 + 8, {20 + 110, 8 + 56}},
        {GridLayoutGroup::Constraint::FixedRowCount, 3, 8 + 3 * 50 + 2 * 6 + 8, {20, 8 + 2 * 56}},
        {GridLayoutGroup::Constraint::FixedColumnCount,
         1,
         8 + 5 * 50 + 4 * 6 + 8,
         {20, 8 + 4 * 56}},
        {GridLayoutGroup::Constraint::Flexible, 0, 8 + 50 + 8, {20 + 4 * 110, 8}},
    };
    for (const auto& c : cases) {
        layout.constraint = c.constraint;
        layout.constraintCount = c.count;
        // The same grid is used for all cases, so this pass must replace both the cell positions
        // and the fitted height of the case before.
        Canvas::ForceUpdateCanvases();
        EXPECT_FLOAT_EQ(grid.size().y, c.height) << static_cast<int>(c.constraint) << c.count;
        const RectTransform::Rect g = grid.worldRect();
        const RectTransform::Rect cell = cells[4]->worldRect();
        EXPECT_FLOAT_EQ(cell.x - g.x, c.fifthCell.x);
        EXPECT_FLOAT_EQ(cell.y - g.y, c.fifthCell.y);
        // The cells were made 1 by 1; cellSize overrides their own size.
        EXPECT_FLOAT_EQ(cell.width, 100);
    }
}

}  // namespace
}  // namespace platform
