// A frame-rate meter: a smoothed current rate every frame and a plain average of those
// readings every ten seconds of scaled time (the first after twenty).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

class NFPS : public platform::Component {
  public:
    platform::Ref<platform::Label> t_fps;
    platform::Ref<platform::Label> t_avg_fps;
    float deltaTime = 0.0f;
    float avgTimeFps = 20.0f;
    int countFps = 0;
    float sumFps = 0.0f;

    // The "##" format: rounded to a whole number, halves away from zero; no digits for 0.
    static std::string FormatWhole(float value);

  protected:
    void Update() override;

  private:
    // The current rate's text as last made, and the whole number it shows.
    std::string rateText_;
    bool rateTextMade_ = false;
    bool rateTextWhole_ = false;
    long long rateTextValue_ = 0;
};
