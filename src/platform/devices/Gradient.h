// Colour over a 0..1 range: colour keys and alpha keys, evaluated by linear blending.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct Gradient {
    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0.0f;
        friend bool operator==(const ColorKey&, const ColorKey&) = default;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
        friend bool operator==(const AlphaKey&, const AlphaKey&) = default;
    };
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;

    Color Evaluate(float t) const;
    friend bool operator==(const Gradient&, const Gradient&);
};

// A particle system's start-colour setting in each of the forms a designer can give it.
struct MinMaxGradient {
    enum class Mode { Color, TwoColors, Gradient, TwoGradients };
    Mode mode = Mode::Color;
    Color colorMin{1, 1, 1, 1};  // also "the" colour in Mode::Color
    Color colorMax{1, 1, 1, 1};
    Gradient gradientMin;  // also "the" gradient in Mode::Gradient
    Gradient gradientMax;

    static MinMaxGradient FromColor(Color c) { return {Mode::Color, c, c, {}, {}}; }
    static MinMaxGradient FromTwoColors(Color a, Color b) {
        return {Mode::TwoColors, a, b, {}, {}};
    }
    static MinMaxGradient FromGradient(Gradient g) { return {Mode::Gradient, {}, {}, g, {}}; }
    static MinMaxGradient FromTwoGradients(Gradient a, Gradient b) {
        return {Mode::TwoGradients, {}, {}, a, b};
    }
    // The colour a new particle takes, given two uniform draws in 0..1.
    Color Sample(float pick, float along) const;
    friend bool operator==(const MinMaxGradient&, const MinMaxGradient&);
};

}  // namespace platform
