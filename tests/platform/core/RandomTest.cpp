/*
 * Checks that a seed fixes the random sequence and that drawn numbers stay within their bounds.
 * The generator is shared state, so each test seeds it before drawing.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace platform {
namespace {

std::vector<float> Values(int seed, int n) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Value());
    return out;
}

TEST(RandomTest, ASeedGivesTheSameSequenceOnEveryPlatform) {
    EXPECT_EQ(Values(1, 100), Values(1, 100));
    EXPECT_NE(Values(1, 100), Values(2, 100));
    EXPECT_NE(Values(0, 100), Values(-1, 100));
    // Pinned: a change here changes every recorded trace.
    Random::InitState(1);
    // The two pinned draws depend on their order, since each moves the generator on.
    EXPECT_EQ(Random::Range(0, 1000000), 866949);
    EXPECT_FLOAT_EQ(Random::Value(), 0.474998146f);
}

TEST(RandomTest, RangesStayInBoundsAndReachTheirEnds) {
    Random::InitState(42);
    std::set<int> ints;
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        // The integer upper bound is excluded, leaving -3 to 3, the seven values counted below.
        // Float ranges may return either end and accept reversed bounds.
        const int r = Random::Range(-3, 4);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 4);
        ints.insert(r);
        const float f = Random::Range(0.1f, 0.7f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.7f);
        const float g = Random::Range(5.0f, -5.0f);
        ASSERT_GE(g, -5.0f);
        ASSERT_LE(g, 5.0f);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(ints.size(), 7u);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);

    EXPECT_EQ(Random::Range(5, 5), 5);
    // Reversed integer bounds give back the first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range does not fit in an int, so computing it as one would overflow.
        const int r = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(r, INT_MAX);
    }
}

}  // namespace
}  // namespace platform
