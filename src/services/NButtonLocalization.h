// Puts the Thai or the English text into the label on its own object when it starts.
#pragma once

#include <string>

#include "platform/core/Component.h"

class NButtonLocalization : public platform::Component {
  public:
    std::string thai;
    std::string eng;

    void SetText();

  protected:
    void Start() override { SetText(); }
};
