// Easing curves for tweens.
#pragma once

namespace platform {

// Default is out-quad: quick start, gentle landing, the look most UI motion wants.
enum class Ease { Default, InOutBack, InOutBounce, Linear };

// Maps progress t (clamped to 0..1) to eased progress; 0 and 1 map exactly to 0 and 1 so a
// tween's ends are never off by rounding. InOutBack leaves 0..1 in between.
float Evaluate(Ease ease, float t);

}  // namespace platform
