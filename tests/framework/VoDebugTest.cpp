/*
 * Checks the on-screen debug overlay: its message list, its shown and hidden panel, its frame rate
 * label, and the switches that decide whether it exists. The fixture registers a stand-alone
 * prefab with the engine's resources, and Overlay() then initialises VoDebug and returns the
 * canvas made from it. Messages go in through the static VoDebug calls and are read back from the
 * label's text, while frame rates are produced by stepping the engine with chosen frame times.
 */
#include "framework/VoDebug.h"

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Vo {
namespace {

// The overlay template: a canvas with the two labels and the backer.
platform::Prefab OverlayPrefab() {
    // The lambda builds the object tree on the root it is given and fills in the canvas's three
    // pointers. The message label sits under the backer, the frame rate label directly under the
    // root.
    return platform::Prefab("VoDebugCanvas", [](platform::GameObject& root) {
        root.AddComponent<platform::Canvas>();
        auto& canvas = root.AddComponent<VoDebugCanvas>();
        platform::Engine& e = root.engine();
        platform::GameObject& backer = e.CreateObject("Backer", &root);
        canvas.backer = &backer.AddComponent<platform::Image>();
        backer.AddComponent<platform::RectTransform>();
        canvas.textField = &e.CreateObject("Text", &backer).AddComponent<platform::Label>();
        canvas.fpsTextField = &e.CreateObject("FPS", &root).AddComponent<platform::Label>();
    });
}

class VoDebugTest : public FrameworkTest {
  protected:
    // The base fixture has already built the engine. The prefab has to be registered before
    // Overlay() initialises VoDebug, because the overlay is made at that point.
    VoDebugTest() { engine.resources().AddPrefab(OverlayPrefab()); }
    VoDebugCanvas& Overlay() {
        VoDebug::Initialize();
        VoDebugCanvas* c = VoDebug::Canvas();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    static std::string Text(VoDebugCanvas& c) { return c.textField->text(); }
    static platform::RectTransform& Backer(VoDebugCanvas& c) {
        return *c.backer->gameObject().GetComponent<platform::RectTransform>();
    }
};

TEST_F(VoDebugTest, TheOverlayIsMadeOnceAndKeepsThirtyMessagesNewestFirst) {
    VoDebugCanvas& c = Overlay();
    EXPECT_EQ(c.gameObject().name(), "Debug Canvas");
    EXPECT_EQ(engine.FindObject("Debug Canvas"), &c.gameObject());
    c.ShowCanvas();
    for (int i = 1; i <= 31; ++i) VoDebug::AddToDebugCanvas("m" + std::to_string(i));
    std::string expected;
    // One message more than the limit was sent, so m1 has dropped out. The expected text runs from
    // m31 down to m2, with no line break after the last.
    for (int i = 31; i >= 2; --i) expected += "m" + std::to_string(i) + (i > 2 ? "\n" : "");
    EXPECT_EQ(Text(c), expected);

    c.HideCanvas();
    EXPECT_EQ(Text(c), "D");
    EXPECT_EQ(Backer(c).sizeDelta, (platform::Vec2{40, 40}));
    EXPECT_EQ(Backer(c).anchoredPosition, (platform::Vec2{-290, 70}));
    // A message sent while hidden leaves the "D" in place but is still stored; it heads the list
    // once the panel is shown again.
    VoDebug::AddToDebugCanvas("while hidden");
    EXPECT_EQ(Text(c), "D");
    c.ToggleCanvas();
    EXPECT_EQ(Backer(c).sizeDelta, (platform::Vec2{620, 200}));
    EXPECT_EQ(Backer(c).anchoredPosition, (platform::Vec2{0, -10}));
    EXPECT_TRUE(Text(c).starts_with("while hidden\nm31\n"));
    EXPECT_FALSE(c.IsHidden());
}

// A rectangle's size can depend on the span between its anchors as well as on sizeDelta. The cases
// stretch both axes, x alone, and y over half the parent; hiding and showing must still give 40x40
// and 620x200 without touching the anchors.
TEST_F(VoDebugTest, ThePanelTakesItsSizeWhateverItsAnchors) {
    VoDebugCanvas& c = Overlay();
    struct Case {
        platform::Vec2 min, max;
    };
    for (const Case k :
         {Case{{0, 0}, {1, 1}}, Case{{0, 1}, {1, 1}}, Case{{0.25f, 0.25f}, {0.25f, 0.75f}}}) {
        SCOPED_TRACE(k.max.y);
        Backer(c).anchorMin = k.min;
        Backer(c).anchorMax = k.max;
        c.HideCanvas();
        EXPECT_EQ(Backer(c).size(), (platform::Vec2{40, 40}));
        c.ShowCanvas();
        EXPECT_EQ(Backer(c).size(), (platform::Vec2{620, 200}));
        EXPECT_EQ(Backer(c).anchorMin, k.min) << "anchors kept";
    }
}

TEST_F(VoDebugTest, TheFrameRateLabelAndItsColour) {
    VoDebugCanvas& c = Overlay();
    platform::Time::SetTargetFrameRate(60);
    struct Case {
        float dt;
        std::string text;
        platform::Color color;
    };
    const Case cases[] = {{1.0f / 60, "60.00 FPS / 60", VoDebugCanvas::kGreen},
                          {1.0f / 20, "20.00 FPS / 60", VoDebugCanvas::kYellow},
                          {1.0f / 5, "5.00 FPS / 60", VoDebugCanvas::kRed}};
    Step();  // starts
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // An interval that straddles a change of rate mixes old and new frames, so the loop runs
        // on until the label reflects the new rate alone. Even at 1/60 s a frame, 80 frames cover
        // about 1.33 s.
        for (int i = 0; i < 80; ++i) engine.Step(k.dt);  // more than one interval at that rate
        EXPECT_EQ(c.fpsTextField->text(), k.text);
        EXPECT_EQ(c.fpsTextField->color, k.color);
    }
}

// Two decimals, a tie rounded away from zero: rates that average exactly 40.125 and 24.625
// read 40.13 and 24.63 (each case is one clean interval ending in a 1 s frame).
TEST_F(VoDebugTest, AFrameRateOnATieRoundsAwayFromZero) {
    VoDebugCanvas& c = Overlay();
    platform::Time::SetTargetFrameRate(60);
    Step();             // starts
    // Without this long frame, the starting step would be averaged into the first case and spoil
    // its exact tie.
    engine.Step(0.5f);  // one update; the next interval starts clean
    constexpr float k32 = 1.0f / 32;
    struct Case {
        std::vector<float> dts;
        std::string text;
    };
    // The label averages the rates of the single frames, not frames over time. The first case
    // gives (128 + 64 + 64 + 32 + 16 + 8 + 8 + 1) / 8 = 321 / 8 = 40.125, the second (6 * 32 + 4 +
    // 1) / 8 = 197 / 8 = 24.625. Frame times that are powers of two keep these sums exact in
    // binary; rounding ties to even would read 40.12 and 24.62.
    const Case cases[] = {
        {{1.0f / 128, 1.0f / 64, 1.0f / 64, 1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 8, 1.0f},
         "40.13 FPS / 60"},
        {{k32, k32, k32, k32, k32, k32, 0.25f, 1.0f}, "24.63 FPS / 60"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        for (float dt : k.dts) engine.Step(dt);
        EXPECT_EQ(c.fpsTextField->text(), k.text);
    }
}

TEST_F(VoDebugTest, OffMeansNoOverlayAndProfilesAreRead) {
    // The switch goes off before the first use of the singleton in this test, and Overlay() is not
    // called, so no canvas is made.
    VoDebug::SetIsActive(false);
    VoDebug::Singleton().debugProfile = VoDebug::DebugProfile::Profile3;
    EXPECT_EQ(VoDebug::Canvas(), nullptr);
    // With no canvas, the message call must simply return.
    VoDebug::AddToDebugCanvas("nobody listens");
    VoDebug::SetIsActive(true);  // too late: the overlay is made at initialisation only
    EXPECT_EQ(VoDebug::Canvas(), nullptr);
    EXPECT_TRUE(VoDebug::IsProfile3());
    EXPECT_FALSE(VoDebug::IsProfile1());
    EXPECT_FALSE(VoDebug::IsProfile5());
}

}  // namespace
}  // namespace Vo
