/*
 * Drives the settings screen through button clicks and checks the three feedback switches, their
 * status images, the toasts and the colour picker. The fixture wires the widgets while the screen
 * is inactive, then activates it and steps one frame so that it starts. Tests find widgets by
 * object name and read the effects from GameManager's flags, the trace, the torch and the gun that
 * the base fixture can place.
 */
#include "screens/UI_SettingsMenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UIButton.h"
#include "weapons/GunFixture.h"

namespace {

using platform::UIButton;

class UI_SettingsMenuManagerTest : public GunFixture {
  protected:
    UI_SettingsMenuManagerTest() {
        // Toasts are held statically, so those of an earlier test would otherwise still be listed.
        platform::Toast::Clear();
        platform::GameObject& screen = engine.CreateObject("Settings");
        // Inactive until each button, image and the picker is assigned, so the screen never starts
        // half wired.
        screen.SetActive(false);
        auto& settings = screen.AddComponent<UI_SettingsMenuManager>();
        settings.flashToggleButton = &Button("FlashToggle", screen);
        settings.flashStatusImage = &Status("FlashStatus", screen);
        settings.vibrationToggleButton = &Button("VibrationToggle", screen);
        settings.vibrationStatusImage = &Status("VibrationStatus", screen);
        settings.screenFlashToggleButton = &Button("ScreenFlashToggle", screen);
        settings.screenFlashStatusImage = &Status("ScreenFlashStatus", screen);
        picker = &engine.CreateObject("ColorPicker", &screen).AddComponent<platform::ColorPicker>();
        settings.colorPicker = picker;
        settings.colorResetButton = &Button("ColorReset", screen);
        screen.SetActive(true);
        Step();  // starts
    }

    UIButton& Button(const char* name, platform::GameObject& parent) {
        return engine.CreateObject(name, &parent).AddComponent<UIButton>();
    }
    platform::Image& Status(const char* name, platform::GameObject& parent) {
        return engine.CreateObject(name, &parent).AddComponent<platform::Image>();
    }
    // Relies on the lookup by name passing over inactive objects: a hidden image still exists but
    // is not found.
    bool Shown(const char* status) const { return engine.FindObject(status) != nullptr; }
    void Click(const char* name) {
        // A failed ASSERT returns from this helper only, so the calling test carries on after it.
        ASSERT_TRUE(engine.FindObject(name)->GetComponent<UIButton>()->Click());
    }
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        // Follows the order in which the trace recorded them, so a test that clears the trace
        // first gets only its own toasts.
        for (const auto* r : trace.Select("toast")) out.push_back(r->Str("text"));
        return out;
    }

    platform::ColorPicker* picker = nullptr;
};

TEST_F(UI_SettingsMenuManagerTest, StatusImagesShowWhichSwitchesAreOffAtStart) {
    EXPECT_FALSE(Shown("FlashStatus"));
    EXPECT_FALSE(Shown("VibrationStatus"));
    // An image marks a switch that is off. Flash and vibration start on and show none, while
    // screen flash starts off and shows its image.
    EXPECT_TRUE(Shown("ScreenFlashStatus"));
}

TEST_F(UI_SettingsMenuManagerTest, EachButtonFlipsItsSwitchWithImageAndToast) {
    const struct {
        const char* button;
        const char* status;
        bool* flag;
        // The toasts after the first and the second click. Screen flash starts off, so its pair
        // begins with ON where the other two begin with the off message.
        const char* first;
        const char* second;
    } cases[] = {
        {"FlashToggle", "FlashStatus", &GameManager::isFlashEnabled, "Flashlight Feedback OFF!",
         "Flashlight Feedback ON!"},
        {"VibrationToggle", "VibrationStatus", &GameManager::isVibrationEnabled,
         "Vibration Disabled!", "Vibration Enabled!"},
        {"ScreenFlashToggle", "ScreenFlashStatus", &GameManager::isScreenFlashEnabled,
         "Screen Flash ON!", "Screen Flash OFF!"},
    };
    for (const auto& c : cases) {
        trace.Clear();
        const bool before = *c.flag;
        Click(c.button);
        EXPECT_EQ(*c.flag, !before) << c.button;
        // The image is visible while the switch is off, so after one flip its visibility equals
        // the old flag: flash going from true to false makes it appear.
        EXPECT_EQ(Shown(c.status), before) << c.button;
        Click(c.button);
        EXPECT_EQ(*c.flag, before) << c.button;
        EXPECT_EQ(Shown(c.status), !before) << c.button;
        EXPECT_EQ(Toasts(), (std::vector<std::string>{c.first, c.second})) << c.button;
        // The newest toast is the last in the list.
        EXPECT_EQ(platform::Toast::Current().back().text, c.second);
    }
}

TEST_F(UI_SettingsMenuManagerTest, SwitchingFeedbackOffStopsTheTorchAndTheVibration) {
    PlaceGun();
    Hold();
    Step();  // a shot: torch on, vibrating
    Release();
    ASSERT_TRUE(torch.isOn());
    // Drops the records made by the shot, so the cancels counted below come from the clicks.
    trace.Clear();

    Click("FlashToggle");
    EXPECT_FALSE(torch.isOn());
    Click("FlashToggle");
    EXPECT_FALSE(torch.isOn()) << "switching on does not light it; the next shot does";

    Click("VibrationToggle");
    EXPECT_EQ(trace.Count("vibrate_cancel"), 1u);
    Click("VibrationToggle");
    // Still one, because only switching off cancels the vibration.
    EXPECT_EQ(trace.Count("vibrate_cancel"), 1u);
}

TEST_F(UI_SettingsMenuManagerTest, PickedColoursReachTheGunAndResetRestoresTheDesign) {
    Click("ColorReset");  // no weapon yet: nothing happens
    picker->PickAt(0.5f, 0.0f);

    WeaponController& gun = PlaceGun();
    // Read before the drag changes it, as this is the value the reset must bring back.
    const auto designed = gun.projectile->startColor;
    for (float u : {0.0f, 0.3f, 0.6f}) {  // a drag: every step is passed on
        picker->PickAt(u, 0.0f);
        EXPECT_EQ(gun.projectile->startColor, platform::MinMaxGradient::FromColor(picker->color()));
        EXPECT_EQ(gun.muzzleFlash->startColor,
                  platform::MinMaxGradient::FromColor(picker->color()));
    }
    Click("ColorReset");
    EXPECT_EQ(gun.projectile->startColor, designed);
}

}  // namespace
