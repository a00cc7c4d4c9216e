// Easing curves for tweens.
#pragma once

namespace platform {

// Default is out-quad: quick start, gentle landing, the look most UI motion wants.
enum class Ease : unsigned char { Default, InOutBack, InOutBounce, Linear };

// Maps progress t (clamped to 0..1) to eased progress; 0 and 1 map exactly to 0 and 1 so a
// tween's ends are never off by rounding. InOutBack leaves 0..1 in between.
float Evaluate(Ease ease, float t);

// Evaluate(Ease::Default, t) inline, for the tween walk: the same arithmetic.
inline float EvaluateDefault(float t) {
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return t * (2.0f - t);
}

}  // namespace platform
