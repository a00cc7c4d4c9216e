// The debug overlay: a message list (newest first, 30 kept) on a panel that collapses to a
// small "D" box, and a frame-rate label updated every updateInterval seconds, coloured red
// below 10, yellow below 30, green otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Vo {

class VoDebugCanvas : public platform::Component {
  public:
    static constexpr platform::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr platform::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr platform::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

    platform::Ref<platform::Label> textField;
    platform::Ref<platform::Label> fpsTextField;
    platform::Ref<platform::Image> backer;  // its RectTransform is resized
    float updateInterval = 0.5f;

    void Add(std::string_view value);
    void HideCanvas();
    void ShowCanvas();
    void ToggleCanvas();

    bool IsHidden() const { return isHidden; }
    const std::vector<std::string>& Messages() const { return _TextList; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void Display();
    void SetBacker(float width, float height, float x, float y);

    std::vector<std::string> _TextList;
    int maxSize = 30;
    bool isHidden = true;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;
    // The rate's text as last made, and what it was made from.
    std::string fpsText_;
    bool fpsTextMade_ = false;
    std::uint32_t fpsTextRate_ = 0;
    int fpsTextTarget_ = 0;
};

}  // namespace Vo
