/*
 * Checks how AdjustGridLayoutCellSize derives a grid's cell size from its rectangle, padding,
 * spacing and constraint count. Grid() builds an object under the fixture's canvas and steps the
 * engine once so the component starts; the tests then read cellSize, resize the rectangle or call
 * Refresh.
 */
#include "ui/AdjustGridLayoutCellSize.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::GridLayoutGroup;
using platform::RectTransform;
using platform::Vec2;
using Axis = AdjustGridLayoutCellSize::Axis;
using Mode = AdjustGridLayoutCellSize::RatioMode;

class AdjustGridLayoutCellSizeTest : public ::testing::Test {
  protected:
    AdjustGridLayoutCellSizeTest() { canvas.AddComponent<platform::Canvas>(); }

    // A 1000 x 600 grid of 3 columns (or rows), padding 20/20 across and 10/30 down, spacing
    // 10 by 15, cells 50 by 40 until adjusted.
    AdjustGridLayoutCellSize& Grid(Axis expand, Mode mode) {
        // Each call makes a new object and points rect and grid at it, so the checks after a call
        // see that grid alone; earlier ones stay under the canvas.
        platform::GameObject& o = engine.CreateObject("Grid", &canvas);
        rect = &o.AddComponent<RectTransform>();
        rect->sizeDelta = {1000, 600};
        grid = &o.AddComponent<GridLayoutGroup>();
        grid->constraintCount = 3;
        grid->padding = {20, 20, 10, 30};
        grid->spacing = {10, 15};
        grid->cellSize = {50, 40};
        // Added after the rectangle and the layout group are set up, and given its settings before
        // the step below, so the first adjustment already sees final values.
        auto& adjust = o.AddComponent<AdjustGridLayoutCellSize>();
        adjust.expand = expand;
        adjust.ratioMode = mode;
        adjust.cellRatio = 1.5f;
        engine.Step(1.0f / 60);  // starts
        return adjust;
    }

    // Declared first because the canvas initializer below creates its object through it.
    platform::Engine engine;
    platform::GameObject& canvas = engine.CreateObject("Canvas");
    RectTransform* rect = nullptr;
    GridLayoutGroup* grid = nullptr;
};

TEST_F(AdjustGridLayoutCellSizeTest, CellsFillTheRectangleAlongTheChosenAxes) {
    // Across: (1000 - 40 - 20) / 3 = 313.33; down: (600 - 40 - 30) / 3 = 176.67.
    const float w = 940.0f / 3, h = 530.0f / 3;
    // In Fixed mode the side that is not expanded is the other one times the ratio of 1.5: along
    // X, 313.33 gives a height of 470; along Y, 176.67 gives a width of 265.
    const struct {
        Axis expand;
        Mode mode;
        Vec2 want;
    } cases[] = {
        {Axis::X, Mode::Fixed, {w, 470}},  // 313.33 by 470
        {Axis::X, Mode::Free, {w, 40}},    // the height stays as the grid had it
        {Axis::Y, Mode::Fixed, {h * 1.5f, h}},
        {Axis::Y, Mode::Free, {50, h}},
        {Axis::XY, Mode::Free, {w, h}},
        {Axis::XY, Mode::Fixed, {h * 1.5f, h}},  // the second step overrides the width
    };
    for (const auto& c : cases) {
        Grid(c.expand, c.mode);
        EXPECT_NEAR(grid->cellSize.x, c.want.x, 1e-3) << static_cast<int>(c.expand);
        EXPECT_NEAR(grid->cellSize.y, c.want.y, 1e-3) << static_cast<int>(c.expand);
    }
}

TEST_F(AdjustGridLayoutCellSizeTest, FollowsTheRectangleWhenItsSizeChanges) {
    AdjustGridLayoutCellSize& adjust = Grid(Axis::X, Mode::Fixed);
    rect->sizeDelta = {700, 600};
    // No Refresh here: the layout update alone must carry the new width through, (700 - 40 - 20) /
    // 3 = 213.33.
    platform::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(grid->cellSize.x, 640.0f / 3, 1e-3);

    // Edited settings take effect on Refresh; a grid with no column is left alone.
    adjust.cellRatio = 1.0f;
    adjust.Refresh();
    EXPECT_NEAR(grid->cellSize.y, 640.0f / 3, 1e-3);
    // The count is the divisor, so zero has to leave the last size in place.
    grid->constraintCount = 0;
    adjust.Refresh();
    EXPECT_NEAR(grid->cellSize.x, 640.0f / 3, 1e-3);
}

}  // namespace
