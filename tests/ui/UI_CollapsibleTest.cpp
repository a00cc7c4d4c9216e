/*
 * Checks how a collapsible panel changes its length between a collapsed and an expanded size, on a
 * click, on a reversal halfway, when it is disabled, and along either axis. Panel() builds the
 * whole object tree, wakes it and steps once, leaving rect, button and fitter pointing at its
 * parts. The tests then click or toggle the panel, step the engine and read Length(). Both end
 * lengths, 80 and 385, follow from the sizes set in Panel().
 */
#include "ui/UI_Collapsible.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace {

using platform::RectTransform;
using Axis = RectTransform::Axis;
constexpr float kDt = 1.0f / 60;

class UI_CollapsibleTest : public ::testing::Test {
  protected:
    // Button 60 long, content 300 long, paddings 10 and 10 along the axis, spacing 5.
    UI_Collapsible& Panel(Axis axis, bool collapsed) {
        GameObject& panel = engine.CreateObject("Panel", &canvas);
        rect = &panel.AddComponent<RectTransform>();
        // The starting size of 200 is neither the collapsed 80 nor the expanded 385, so reaching
        // either value shows that the panel really set its length.
        rect->sizeDelta = {200, 200};
        platform::HorizontalOrVerticalLayoutGroup* group = nullptr;
        if (axis == Axis::Vertical)
            group = &panel.AddComponent<platform::VerticalLayoutGroup>();
        else
            group = &panel.AddComponent<platform::HorizontalLayoutGroup>();
        group->padding = {10, 10, 10, 10};
        group->spacing = 5;
        fitter = &panel.AddComponent<platform::ContentSizeFitter>();
        // The button is 60 along the chosen axis and 100 across it. Both orientations therefore
        // add up to the same two lengths.
        const platform::Vec2 along =
            axis == Axis::Vertical ? platform::Vec2{100, 60} : platform::Vec2{60, 100};
        GameObject& b = engine.CreateObject("Toggle", &panel);
        b.AddComponent<RectTransform>().sizeDelta = along;
        button = &b.AddComponent<platform::UIButton>();
        GameObject& content = engine.CreateObject("Content", &panel);
        content.AddComponent<RectTransform>().sizeDelta =
            axis == Axis::Vertical ? platform::Vec2{100, 300} : platform::Vec2{300, 100};

        panel.SetActive(false);  // fields first, then wake
        // The object is inactive here, so adding the component does not wake it. It first wakes
        // with the button, content, axis and initial state already assigned.
        auto& c = panel.AddComponent<UI_Collapsible>();
        c.toggleButton = *button;
        c.contentRectTransform = content.GetComponent<RectTransform>();
        c.axis = axis;
        c.isCollapsed = collapsed;
        panel.SetActive(true);
        engine.Step(kDt);  // starts
        return c;
    }
    using GameObject = platform::GameObject;

    // Reads the axis in axisOf, not the one passed to Panel(), so a test must keep the two in
    // agreement.
    float Length() const { return rect->Length(axisOf); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }

    platform::Engine engine;
    // The initializer uses engine, so engine has to stay declared above this member.
    GameObject& canvas = [this]() -> GameObject& {
        GameObject& c = engine.CreateObject("Canvas");
        c.AddComponent<platform::Canvas>();
        return c;
    }();
    RectTransform* rect = nullptr;
    platform::UIButton* button = nullptr;
    platform::ContentSizeFitter* fitter = nullptr;
    Axis axisOf = Axis::Vertical;
};

TEST_F(UI_CollapsibleTest, ClickAnimatesBetweenCollapsedAndExpandedOverOneSecond) {
    Panel(Axis::Vertical, true);
    EXPECT_FALSE(fitter->enabled()) << "the panel drives its own length from the start";
    EXPECT_FLOAT_EQ(Length(), 80) << "60 + 10 + 10";

    ASSERT_TRUE(button->Click());
    // Thirty steps of 1/60 are half the animation. Only the bounds are checked, so the test does
    // not depend on the shape of the curve.
    Steps(30);
    EXPECT_GT(Length(), 80);
    EXPECT_LT(Length(), 385);
    Steps(30);
    EXPECT_FLOAT_EQ(Length(), 385) << "60 + 300 + 10 + 10 + 5";

    button->Click();
    Steps(60);
    EXPECT_FLOAT_EQ(Length(), 80);
}

TEST_F(UI_CollapsibleTest, ClickDuringAnAnimationReversesFromTheCurrentLength) {
    UI_Collapsible& panel = Panel(Axis::Vertical, true);
    button->Click();
    Steps(20);
    const float mid = Length();
    button->Click();
    EXPECT_TRUE(panel.isCollapsed);
    // One step after the second click the length must already be shrinking, yet still be above the
    // collapsed 80.
    Steps(1);
    EXPECT_LT(Length(), mid) << "turned around, no jump to either end";
    EXPECT_GT(Length(), 80);
    Steps(60);
    EXPECT_FLOAT_EQ(Length(), 80);
}

TEST_F(UI_CollapsibleTest, DisablingAnExpandedPanelCollapsesItAtOnce) {
    UI_Collapsible& panel = Panel(Axis::Vertical, false);
    EXPECT_FLOAT_EQ(Length(), 385);
    // No step runs between switching off and on again, so the 80 read below cannot come from an
    // animation that played out.
    panel.gameObject().SetActive(false);
    panel.gameObject().SetActive(true);
    EXPECT_TRUE(panel.isCollapsed);
    EXPECT_FLOAT_EQ(Length(), 80) << "no animation";
    EXPECT_FALSE(panel.animating());

    // Without the flag it stays as it was.
    panel.Expand(true);
    // Expand(true) has just brought the panel back to its full length, so a collapse on disabling
    // would show up as 80 instead of 385.
    panel.collapseOnDisable = false;
    panel.gameObject().SetActive(false);
    panel.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(Length(), 385);
}

TEST_F(UI_CollapsibleTest, HorizontalPanelAnimatesItsWidthFromItsCurrentWidth) {
    // Set to match the axis given to Panel(). Left at Vertical, Length() would read the untouched
    // height of 200.
    axisOf = Axis::Horizontal;
    Panel(Axis::Horizontal, true);
    EXPECT_FLOAT_EQ(Length(), 80);
    EXPECT_FLOAT_EQ(rect->size().y, 200) << "the other axis is left alone";
    button->Click();
    Steps(60);
    EXPECT_FLOAT_EQ(Length(), 385);
}

}  // namespace
