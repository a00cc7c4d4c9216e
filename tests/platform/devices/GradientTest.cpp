/*
 * Checks how a gradient turns its colour and alpha keys into one colour, and how MinMaxGradient
 * draws from constants or gradients. Colour and alpha keys are separate lists evaluated at the
 * same time value, each with its own default when empty. Sample takes two numbers: one places the
 * result between two alternatives, the other is the position along a gradient, and the mode
 * decides which of them count.
 */
#include "platform/devices/Gradient.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

void ExpectColorNear(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(GradientTest, EvaluateBlendsNeighbouringKeysAndClamps) {
    Gradient g;
    // Out of order on purpose: keys are authored in any order.
    g.colorKeys = {{kBlue, 1.0f}, {Color{0, 1, 0, 1}, 0.5f}, {kRed, 0.0f}};
    // An alpha key is the alpha first, then its time: 1 at 0.2 falls to 0 at 0.6. At 0.25 that
    // gives 1 - 0.05 / 0.4 = 0.875, while the colour is halfway from red at 0 to green at 0.5.
    g.alphaKeys = {{1.0f, 0.2f}, {0.0f, 0.6f}};
    struct Case {
        float t;
        Color want;
    };
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},  // clamped to the start
        {0.0f, {1, 0, 0, 1}},
        {0.25f, {0.5f, 0.5f, 0, 0.875f}},
        {0.5f, {0, 1, 0, 0.25f}},  // on a key
        {0.75f, {0, 0.5f, 0.5f, 0}},
        {2.0f, {0, 0, 1, 0}},  // clamped to the end, past the last alpha key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectColorNear(g.Evaluate(c.t), c.want);
    }
}

TEST(GradientTest, MissingKeysGiveWhiteAndOpaque) {
    Gradient g;
    ExpectColorNear(g.Evaluate(0.3f), Color::White());
    // A single key holds over the whole range, so its colour is also found at 0.1, before its
    // time.
    g.colorKeys = {{Color{0.2f, 0.3f, 0.4f, 0.0f}, 0.7f}};
    // The colour key's own alpha is ignored.
    ExpectColorNear(g.Evaluate(0.1f), Color{0.2f, 0.3f, 0.4f, 1.0f});
    g.colorKeys.clear();
    g.alphaKeys = {{0.5f, 0.0f}};
    ExpectColorNear(g.Evaluate(0.9f), Color{1, 1, 1, 0.5f});
}

TEST(GradientTest, SampleFollowsTheMode) {
    Gradient redToBlue;
    redToBlue.colorKeys = {{kRed, 0.0f}, {kBlue, 1.0f}};
    Gradient black;
    black.colorKeys = {{Color{0, 0, 0, 1}, 0.0f}};
    struct Case {
        MinMaxGradient g;
        float pick, along;
        Color want;
    };
    // In the last case the position 1.0 gives blue and black, and the pick of 0.5 mixes them to
    // half blue.
    const Case cases[] = {
        {MinMaxGradient::FromColor(kRed), 0.7f, 0.7f, kRed},
        {MinMaxGradient::FromTwoColors(kRed, kBlue), 0.25f, 0.9f, {0.75f, 0, 0.25f, 1}},
        {MinMaxGradient::FromGradient(redToBlue), 0.9f, 0.25f, {0.75f, 0, 0.25f, 1}},
        {MinMaxGradient::FromTwoGradients(redToBlue, black), 0.5f, 1.0f, {0, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.g.mode));
        ExpectColorNear(c.g.Sample(c.pick, c.along), c.want);
    }
}

TEST(GradientTest, EqualityComparesEveryField) {
    Gradient g;
    g.colorKeys = {{kRed, 0.0f}};
    const MinMaxGradient base = MinMaxGradient::FromGradient(g);
    EXPECT_TRUE(base == MinMaxGradient::FromGradient(g));

    // Edits a fresh copy of the base, so a variant differs from it in one field alone.
    auto changed = [&](auto edit) {
        MinMaxGradient m = base;
        edit(m);
        return m;
    };
    const MinMaxGradient variants[] = {
        changed([](MinMaxGradient& m) { m.mode = MinMaxGradient::Mode::TwoGradients; }),
        changed([](MinMaxGradient& m) { m.colorMin.g = 0.5f; }),  // unused in this mode
        changed([](MinMaxGradient& m) { m.colorMax.a = 0.0f; }),
        changed([](MinMaxGradient& m) { m.gradientMin.colorKeys[0].time = 0.1f; }),
        changed([](MinMaxGradient& m) {
            m.gradientMin.alphaKeys.push_back({0.5f, 1.0f});
        }),
        changed([](MinMaxGradient& m) {
            m.gradientMax.colorKeys.push_back({kBlue, 1.0f});
        }),
    };
    for (std::size_t i = 0; i < std::size(variants); ++i)
        EXPECT_FALSE(base == variants[i]) << "variant " << i;
}

}  // namespace
}  // namespace platform
