// The settings screen: three buttons flip the feedback switches of GameManager (torch,
// vibration, screen flash), each with a status image shown while its switch is off and a
// toast saying what changed; a colour picker recolours the current weapon's effects and a
// button restores their designed colours. Nothing is stored: every start has the defaults.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIButton.h"

class UI_SettingsMenuManager : public platform::Component {
  public:
    platform::Ref<platform::UIButton> flashToggleButton;
    platform::Ref<platform::Image> flashStatusImage;
    platform::Ref<platform::UIButton> vibrationToggleButton;
    platform::Ref<platform::Image> vibrationStatusImage;
    platform::Ref<platform::UIButton> screenFlashToggleButton;
    platform::Ref<platform::Image> screenFlashStatusImage;
    platform::Ref<platform::ColorPicker> colorPicker;
    platform::Ref<platform::UIButton> colorResetButton;

  protected:
    void Start() override;

  private:
    void ToggleFlash();
    void ToggleVibration();
    void ToggleScreenFlash();
};
