/*
 * Checks that UI_LayoutRebuilder brings canvas layouts up to date when it is enabled and again
 * when it starts. The fixture builds a canvas with a two-row stack, and the test resizes the first
 * row and reads where the second one ends up.
 */
#include "ui/UI_LayoutRebuilder.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::GameObject;
using platform::RectTransform;

// A vertical stack of two rows: the second row sits under the first only once a layout pass
// has run, so its position tells whether the layout was brought up to date.
class UI_LayoutRebuilderTest : public ::testing::Test {
  protected:
    UI_LayoutRebuilderTest() {
        canvas.AddComponent<platform::Canvas>();
        GameObject& stack = engine.CreateObject("Stack", &canvas);
        stack.AddComponent<RectTransform>().sizeDelta = {200, 300};
        group = &stack.AddComponent<platform::VerticalLayoutGroup>();
        first = &Row("First", stack);
        second = &Row("Second", stack);
    }

    RectTransform& Row(const char* name, GameObject& parent) {
        auto& row = engine.CreateObject(name, &parent).AddComponent<RectTransform>();
        row.sizeDelta = {200, 40};
        return row;
    }
    // The factor 720 brings rect.y to the same units as sizeDelta, so a first row 40 taller reads
    // as 40 more here.
    float SecondRowTop() const { return second->gameObject().transform().rect.y * 720.0f; }

    platform::Engine engine;
    GameObject& canvas = engine.CreateObject("Canvas");
    platform::VerticalLayoutGroup* group = nullptr;
    RectTransform* first = nullptr;
    RectTransform* second = nullptr;
};

TEST_F(UI_LayoutRebuilderTest, LaysTheCanvasesOutWhenEnabledAndWhenItStarts) {
    GameObject& holder = engine.CreateObject("Rebuilder");
    // Kept inactive while the component is added, so the position can be read before anything has
    // triggered a pass.
    holder.SetActive(false);
    holder.AddComponent<UI_LayoutRebuilder>();
    EXPECT_FLOAT_EQ(SecondRowTop(), 0.0f) << "no pass has run yet";

    holder.SetActive(true);  // enabled
    // No engine step has run since the holder was switched on, so the pass must have happened
    // inside SetActive.
    const float stacked = SecondRowTop();
    EXPECT_GT(stacked, 0.0f);

    // Growing the row from 40 to 80 makes the layout stale again. The next check thus proves a
    // second pass, not the first one.
    first->sizeDelta = {200, 80};
    engine.Step(1.0f / 60);  // starts
    const float after = SecondRowTop();
    EXPECT_NEAR(after - stacked, 40.0f, 1e-3) << "the taller first row pushes the second down";

    first->sizeDelta = {200, 40};
    holder.SetActive(false);
    holder.SetActive(true);  // enabled again
    EXPECT_FLOAT_EQ(SecondRowTop(), stacked);
}

}  // namespace
