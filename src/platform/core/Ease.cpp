/*
 * Shapes tween progress: Evaluate pins the ends, picks the curve and builds the in-out bounce from
 * two half-size copies of OutBounce.
 */
#include "platform/core/Ease.h"

namespace platform {

namespace {

float OutBounce(float x) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (x < 1.0f / d1) return n1 * x * x;
    if (x < 2.0f / d1) {
        x -= 1.5f / d1;
        return n1 * x * x + 0.75f;
    }
    if (x < 2.5f / d1) {
        x -= 2.25f / d1;
        return n1 * x * x + 0.9375f;
    }
    x -= 2.625f / d1;
    return n1 * x * x + 0.984375f;
}

}  // namespace

// The negated first test also sends NaN to 0.
float Evaluate(Ease ease, float t) {
    // The curves below only meet their ends approximately in float; pin them.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InOutBack: {
            constexpr float c2 = 1.70158f * 1.525f;
            if (t < 0.5f) {
                const float x = 2.0f * t;
                // Dips below 0 before rising: t = 0.25 gives x = 0.5 and a result of about -0.1.
                return x * x * ((c2 + 1.0f) * x - c2) * 0.5f;
            }
            const float x = 2.0f * t - 2.0f;
            return (x * x * ((c2 + 1.0f) * x + c2) + 2.0f) * 0.5f;
        }
        case Ease::InOutBounce:
            // The first half is the bounce run backwards: t = 0.25 gives OutBounce(0.5) =
            // 0.765625, so about 0.117.
            if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
            return (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
        case Ease::Default:
            break;
    }
    return t * (2.0f - t);
}

}  // namespace platform
