// The players' one input policy, fed as a backend feeds it: pointer, key, trigger and sensor
// calls against what a renderer drew, and the input queued for the next frame.
#include "platform/render/InputTranslator.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/UIButton.h"

namespace platform::render {
namespace {

// Drives an InputTranslator by hand and checks what an InputState reports one frame later. The
// fixture draws a scene of four quarter-screen controls once through a SceneRenderer, onto a
// backend that paints nothing but has a size, so presses have drawn rectangles to land on.
// Pointer, key and trigger calls then change the translator; Frame() passes the result to the
// input state, and Firing() or the button queries read it. Clicks and colour picks skip that path:
// they show in the click counter and the picker without a frame in between.
class BlankScreen final : public DrawBackend {
  public:
    void OutputSize(int& width, int& height) const override {
        width = 1000;
        height = 1000;
    }
    void Clear(Color) override {}
    void SetBlend(Blend) override {}
    void FillRect(Rect, Color) override {}
    void DrawSprite(const Sprite&, Rect, Color) override {}
    TextFit DrawText(const std::string&, Rect box, int size, int, Color) override {
        return {box, size};
    }
    void SetClip(const Rect*) override {}
    void DrawSpritePart(const Sprite&, Rect, Rect, Color) override {}
    void DrawLine(Point, Point, float, Color) override {}
    void FillRoundRect(FRect, float, Color) override {}
    void SoftDisc(Vec2, float, Color) override {}
    void SoftStreak(Vec2, Vec2, float, Color) override {}
};

// Two buttons, the fire button and a colour picker, a quarter of the screen each.
class InputTranslatorTest : public ::testing::Test {
  protected:
    // The order matters: the controls are created, stepped once, then drawn, because presses are
    // resolved against what the renderer last drew.
    void SetUp() override {
        Add("Settings", {0.0f, 0.0f, 0.5f, 0.5f}).onClick.push_back([this] { ++clicks_; });
        Add("Back", {0.5f, 0.0f, 0.5f, 0.5f}).onClick.push_back([this] { ++clicks_; });
        UIButton& fire = Add("FireButton", {0.0f, 0.5f, 0.5f, 0.5f});
        fire.buttonName = std::string(kFireButton);
        // The fire button counts clicks as well, so a test can prove that it never produces one.
        fire.onClick.push_back([this] { ++clicks_; });
        GameObject& field = engine_.CreateObject("Picker");
        field.transform().rect = {0.5f, 0.5f, 0.5f, 0.5f};
        picker_ = &field.AddComponent<ColorPicker>();
        engine_.Step(1.0f / 60.0f);
        renderer_.Draw(engine_, screen_, false);
    }
    UIButton& Add(const char* name, ScreenRect r) {
        GameObject& o = engine_.CreateObject(name);
        o.transform().rect = r;
        return o.AddComponent<UIButton>();
    }
    // What the next frame reads.
    void Frame() {
        // Queue first, then begin the frame: the other way round, each check would read input one
        // frame late.
        translator_.QueueFrame(input_);
        input_.BeginFrame();
    }
    bool Firing() const { return input_.GetButton(kFireButton); }

    Engine engine_;
    SceneRenderer renderer_;
    BlankScreen screen_;
    // Built from renderer_, so it has to stay declared after it: members are initialised in
    // declaration order.
    InputTranslator translator_{renderer_};
    InputState input_;
    ColorPicker* picker_ = nullptr;
    int clicks_ = 0;
};

// Centres of the quarters: half of 1000 pixels is 500, so the middles lie at 250 and 750.
constexpr int kSettingsX = 250, kBackX = 750, kTopY = 250, kFireY = 750;

// Each row presses, runs a frame, ends the press, and runs another. In the first row the pointer
// moves from x 250 to 350, still inside the button's 0 to 500, so it clicks; in the second it ends
// at 750, over the other button, and neither one clicks.
TEST_F(InputTranslatorTest, AButtonClicksWhenLetGoOverItTheFireButtonHoldsInstead) {
    const struct {
        const char* what;
        int downX, downY, upX, upY;
        bool cancel;
        int clicks;
        bool firesWhileDown;
    } cases[] = {
        {"let go on the button", kSettingsX, kTopY, kSettingsX + 100, kTopY, false, 1, false},
        {"let go on another button", kSettingsX, kTopY, kBackX, kTopY, false, 0, false},
        {"a cancelled touch", kSettingsX, kTopY, kSettingsX, kTopY, true, 0, false},
        {"the fire button", kSettingsX, kFireY, kSettingsX, kFireY, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks_ = 0;
        // The id ties the press to its later Release or Cancel, so all three calls must use the
        // same number.
        const InputTranslator::Pressed pressed = translator_.Press(7, c.downX, c.downY);
        EXPECT_NE(pressed.button, nullptr);
        EXPECT_FALSE(pressed.picker);
        Frame();
        EXPECT_EQ(Firing(), c.firesWhileDown);
        if (c.cancel)
            translator_.Cancel(7);
        else
            translator_.Release(7, c.upX, c.upY);
        Frame();
        EXPECT_FALSE(Firing());
        EXPECT_EQ(clicks_, c.clicks);
    }
}

// Four sources hold the button at first. The loop checks before each letting go, so it sees four,
// three and then two holders; the check after it sees the finger alone.
TEST_F(InputTranslatorTest, ShootIsHeldWhileAnySourceHoldsIt) {
    translator_.SetFireKey(true);
    translator_.Press(InputTranslator::kMouse, kSettingsX, kFireY);
    translator_.Press(3, kSettingsX, kFireY);  // a finger on it too
    translator_.SetFireTrigger(true);
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and the list could not be deduced.
    const auto steps = {
        +[](InputTranslator& t) { t.SetFireKey(false); },
        +[](InputTranslator& t) { t.Release(InputTranslator::kMouse, kSettingsX, kFireY); },
        +[](InputTranslator& t) { t.SetFireTrigger(false); },
    };
    for (auto let : steps) {
        Frame();
        EXPECT_TRUE(Firing());
        let(translator_);
    }
    Frame();
    EXPECT_TRUE(Firing()) << "the finger still holds it";
    translator_.Release(3, kBackX, kTopY);  // slid off: no click, and no longer held
    Frame();
    EXPECT_FALSE(Firing());
    EXPECT_EQ(clicks_, 0);
}

// A key tapped, a click or a touch on the fire button, and another named button, each pressed
// and let go between two frames: down in the first frame, up in the next. Let go and pressed
// again between two frames while held: up for one frame.
TEST_F(InputTranslatorTest, ATapBetweenTwoFramesIsDownInOneAndUpInTheNext) {
    using Set = void (*)(InputTranslator&, bool);
    const struct {
        const char* what;
        std::string_view button;
        Set set;
    } sources[] = {
        {"key", kFireButton, [](InputTranslator& t, bool d) { t.SetFireKey(d); }},
        {"trigger", kFireButton, [](InputTranslator& t, bool d) { t.SetFireTrigger(d); }},
        {"click", kFireButton,
         [](InputTranslator& t, bool d) {
             if (d)
                 t.Press(InputTranslator::kMouse, kSettingsX, kFireY);
             else
                 t.Release(InputTranslator::kMouse, kSettingsX, kFireY);
         }},
        {"touch", kFireButton,
         [](InputTranslator& t, bool d) {
             if (d)
                 t.Press(4, kSettingsX, kFireY);
             else
                 t.Release(4, kSettingsX, kFireY);
         }},
        {"named", "DebugOverlay",
         [](InputTranslator& t, bool d) { t.SetButton("DebugOverlay", d); }},
    };
    // The rows share one translator and one input state, so each must end let go, or the next
    // would start with a button already down.
    for (const auto& s : sources) {
        SCOPED_TRACE(s.what);
        const auto held = [&] { return input_.GetButton(s.button); };
        s.set(translator_, true);
        // Both calls come before any frame, so the source already reads as up when the frame is
        // queued; the press must be remembered to be seen at all.
        s.set(translator_, false);
        Frame();
        EXPECT_TRUE(held());
        EXPECT_TRUE(input_.GetButtonDown(s.button));
        Frame();
        EXPECT_FALSE(held());
        EXPECT_TRUE(input_.GetButtonUp(s.button));
        Frame();
        EXPECT_FALSE(held());

        s.set(translator_, true);
        Frame();
        s.set(translator_, false);
        // The source ends as it began, held, so comparing its state frame by frame would miss the
        // release. The next frame shows it up, and the one after shows it down with no further
        // call.
        s.set(translator_, true);
        Frame();
        EXPECT_FALSE(held()) << "the release between two frames";
        Frame();
        EXPECT_TRUE(held()) << "and the second press";
        s.set(translator_, false);
        Frame();
        EXPECT_FALSE(held());
    }
    EXPECT_EQ(clicks_, 0) << "the fire button holds, it never clicks";
}

// Both points lie in the picker's quarter, 500 to 1000 each way, one near its middle and one near
// its far corner, so their colours differ.
TEST_F(InputTranslatorTest, APickerPicksWherePressedAndWhileDragged) {
    const InputTranslator::Pressed pressed = translator_.Press(InputTranslator::kMouse, 760, 760);
    EXPECT_TRUE(pressed.picker);
    const Color first = picker_->color();
    translator_.Drag(InputTranslator::kMouse, 990, 990);
    EXPECT_NE(picker_->color(), first);
    translator_.Release(InputTranslator::kMouse, 990, 990);
    const Color dropped = picker_->color();
    // Back to the first point, whose colour differs from the dropped one, so a pick here would
    // show.
    translator_.Drag(InputTranslator::kMouse, 760, 760);
    EXPECT_EQ(picker_->color(), dropped) << "a drag after the release picks nothing";
}

TEST_F(InputTranslatorTest, AShakeJoltsTheReadingOneWayThenBack) {
    const Vec3 tilted{0.5f, -0.8f, 0.1f};
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "with a sensor" : "at rest");
        // Set in both passes, so the pass without a live sensor also shows that a stored reading
        // is ignored in favour of resting gravity.
        translator_.SetSensorReading(tilted);
        translator_.SetSensorLive(live);
        const Vec3 base = live ? tilted : kRestingGravity;
        translator_.Shake();
        // One entry a frame: the first jolt, the second, then the plain reading again.
        const Vec3 seen[] = {base + kShakeJolt, base + ShakeJolt(1), base};
        for (const Vec3 want : seen) {
            Frame();
            EXPECT_EQ(input_.acceleration(), want);
        }
    }
    // A second shake while one is under way starts it again.
    translator_.SetSensorLive(false);
    translator_.Shake();
    Frame();
    // One frame into the first shake. Had it simply run on, the next frame would read ShakeJolt(1)
    // instead of the first jolt.
    translator_.Shake();
    Frame();
    EXPECT_EQ(input_.acceleration(), kRestingGravity + kShakeJolt);
}

// An ordinary step passes unchanged, a five-second stall counts as 0.1 seconds, and a negative
// step becomes zero, so time never runs backwards.
TEST(PlayerFrameTimeTest, AStallIsNotOneGiantFrame) {
    EXPECT_FLOAT_EQ(PlayerFrameTime(1.0 / 60.0), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(PlayerFrameTime(5.0), 0.1f);
    EXPECT_FLOAT_EQ(PlayerFrameTime(-0.01), 0.0f);
}

}  // namespace
}  // namespace platform::render
