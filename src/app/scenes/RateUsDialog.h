// The rate-us dialog of the main scene: a dimmed backdrop, a panel with five stars ("Star1" to
// "Star5"), the comment field, "RateSubmit" and "RateClose", driven by NReview. It asks for
// ratings on the third style choice and then at most once an hour.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class NReview;

namespace app {

inline constexpr int kRateCounterShow = 3;
inline constexpr int kRateTimerShowMinutes = 60;

NReview& BuildRateUsDialog(platform::Engine& engine, platform::GameObject& canvas);

}  // namespace app
