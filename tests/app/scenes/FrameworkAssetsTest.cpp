// The framework's start-up as the app runs it: its scene carries the start-up, so VoCore holds
// the transitioner and the debug overlay exists, toggled by its button.
#include "app/scenes/FrameworkAssets.h"

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/scenes/DebugOverlayKey.h"
#include "framework/VoCore.h"
#include "framework/VoDebug.h"
#include "framework/VoPool.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace app {
namespace {

class FrameworkAssetsTest : public ::testing::Test {
  protected:
    FrameworkAssetsTest() { Reset(); }
    ~FrameworkAssetsTest() override { Reset(); }
    static void Reset() {
        Vo::VoCore::ResetForTests();
        Vo::VoDebug::ResetForTests();
        Vo::VoDebug::ResetFlagsForTests();
        Vo::VoPool::ResetForTests();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(1.0f / 60.0f);
    }
    platform::Engine engine;
};

TEST_F(FrameworkAssetsTest, TheAppStartsTheFramework) {
    ASSERT_TRUE(RegisterApp(engine));
    StartApp(engine);
    Step();
    Vo::VoTransitioner* cover = Vo::VoCore::Singleton().Transitioner();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->gameObject().name(), "Transitioner");
    EXPECT_FALSE(cover->gameObject().activeSelf());  // the scene is visible
    Vo::VoDebugCanvas* overlay = Vo::VoDebug::Canvas();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->gameObject().name(), "Debug Canvas");
    EXPECT_TRUE(overlay->IsHidden());

    engine.input().QueueButton(DebugOverlayKey::kButton, true);
    Step();
    EXPECT_FALSE(overlay->IsHidden());
    EXPECT_EQ(overlay->textField->text(), "Scene Loading started");
    engine.input().QueueButton(DebugOverlayKey::kButton, false);
    Step();
    EXPECT_FALSE(overlay->IsHidden());

    // The cover drawn at the fade: a fade toward covered darkens it frame by frame.
    Vo::VoCore::Singleton().FadeToScene(std::string("Main"));
    Step(15);
    const auto* image = cover->gameObject().GetComponent<platform::Image>();
    EXPECT_TRUE(cover->gameObject().activeSelf());
    EXPECT_GT(image->color.a, 0.5f);
    EXPECT_LT(image->color.a, 1.0f);
    Step(16 + 2 + 30);
    EXPECT_FALSE(cover->gameObject().activeSelf());
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(engine.activeSceneName(), "Main");
    EXPECT_EQ(Vo::VoDebug::Canvas(), overlay);  // survived the switch, made once
    EXPECT_EQ(overlay->textField->text(), "Scene Main started\nScene Loading started");
}

}  // namespace
}  // namespace app
