/*
 * Evaluates colour gradients and picks a colour from a fixed colour, a pair of colours or one or
 * two gradients. Sample chooses by mode and calls Evaluate, which runs Blend once per channel over
 * the unsorted keys.
 */
#include "platform/devices/Gradient.h"

namespace platform {
namespace {

// Keys may come in any order; the neighbours of t are found without sorting so that
// evaluating never allocates.
template <typename Key, typename Get>
float Blend(const std::vector<Key>& keys, float t, Get get) {
    const Key* lo = nullptr;
    const Key* hi = nullptr;
    for (const Key& k : keys) {
        // When keys share a time, the last one wins below t and the first one above, so a t
        // exactly on them gives the last.
        if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
        if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
    }
    // Outside the keys the nearest one holds. Callers pass at least one key, so hi is set here.
    if (!lo) return get(*hi);
    if (!hi || hi->time <= lo->time) return get(*lo);
    // Keys at 0.2 and 0.6 with t = 0.3 blend by 0.1 / 0.4 = 0.25.
    return Lerp(get(*lo), get(*hi), (t - lo->time) / (hi->time - lo->time));
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = Clamp01(t);
    Color c = Color::White();
    if (!colorKeys.empty()) {
        c.r = Blend(colorKeys, t, [](const ColorKey& k) { return k.color.r; });
        c.g = Blend(colorKeys, t, [](const ColorKey& k) { return k.color.g; });
        c.b = Blend(colorKeys, t, [](const ColorKey& k) { return k.color.b; });
    }
    if (!alphaKeys.empty()) c.a = Blend(alphaKeys, t, [](const AlphaKey& k) { return k.alpha; });
    return c;
}

bool operator==(const Gradient& a, const Gradient& b) {
    return a.colorKeys == b.colorKeys && a.alphaKeys == b.alphaKeys;
}

Color MinMaxGradient::Sample(float pick, float along) const {
    switch (mode) {
        case Mode::Color:
            return colorMin;
        case Mode::TwoColors:
            return Color::Lerp(colorMin, colorMax, Clamp01(pick));
        case Mode::Gradient:
            return gradientMin.Evaluate(along);
        case Mode::TwoGradients:
            return Color::Lerp(gradientMin.Evaluate(along), gradientMax.Evaluate(along),
                               Clamp01(pick));
    }
    return colorMin;
}

bool operator==(const MinMaxGradient& a, const MinMaxGradient& b) {
    return a.mode == b.mode && a.colorMin == b.colorMin && a.colorMax == b.colorMax &&
           a.gradientMin == b.gradientMin && a.gradientMax == b.gradientMax;
}

}  // namespace platform
