// A UI text label.
//
// Trace: "text" {object, text} whenever the text changes.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Label : public Component {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    Color color{1, 1, 1, 1};
    int fontSize = 24;

  private:
    std::string text_;
};

}  // namespace platform
