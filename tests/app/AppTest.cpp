#include "app/App.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/UIView.h"
#include "ui/UI_HideOnEscape.h"
#include "ui/UI_InteractionManager.h"

namespace app {
namespace {

// What a run leaves behind in the process must not reach the next start: the suite, the sim
// runner and a soak start the app many times in one process.
TEST(AppStartTest, EachStartBeginsWithTheProcessWideStateOfAFreshProcess) {
    {
        platform::Engine earlier;
        platform::GameObject& popup = earlier.CreateObject("Popup");
        UI_HideOnEscape::ActiveUIViewList.emplace_back(popup.AddComponent<platform::UIView>());
        platform::BackButton::Disable();
        UI_InteractionManager::InteractionEnabled = true;
    }
    platform::Engine engine;
    ASSERT_TRUE(RegisterApp(engine));
    EXPECT_TRUE(UI_HideOnEscape::ActiveUIViewList.empty());
    EXPECT_FALSE(platform::BackButton::IsDisabled());
    EXPECT_FALSE(UI_InteractionManager::InteractionEnabled) << "until a manager exists";
}

}  // namespace
}  // namespace app
