// A colour picker widget: a hue (across) by saturation (down) field at full brightness that
// the user drags over, plus whole colours set by code. Every colour picked is reported on the
// colour-changed event, also when it equals the previous one (a drag reports each step).
//
// Trace: "color" {object, r, g, b} for every colour picked.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class ColorPicker : public Component {
  public:
    using Handler = std::function<void(Color)>;

    Color color() const { return color_; }
    // Where the marker sits in the field, 0..1 each way.
    Vec2 marker() const { return marker_; }

    // A pick at a point of the field (clamped to it).
    void PickAt(float u, float v);
    // A whole colour, as typed or set by code; alpha is kept as given.
    void Pick(Color color);

    // Handlers may subscribe and unsubscribe from inside a report; one added then first hears
    // the next colour. Tokens are never 0.
    int SubscribeColorChanged(Handler handler);
    void UnsubscribeColorChanged(int token);

  private:
    void Report();

    Color color_{1, 1, 1, 1};
    Vec2 marker_{0.0f, 1.0f};  // where white is: no saturation
    std::vector<std::pair<int, Handler>> handlers_;
    int nextToken_ = 1;
    int depth_ = 0;
};

}  // namespace platform
