/*
 * Checks how a value with a spread gets its bounds from a base, a fixed range and a percentage,
 * and how a later write to one bound is held by the other. Values are drawn many times, since a
 * single draw could land inside the bounds by chance.
 */
#include "util/VoRangedProperty.h"

#include <gtest/gtest.h>

namespace Vo {
namespace {

TEST(VoRangedPropertyTest, BoundsFromABaseAndSpreads) {
    struct Case {
        float base, range, percent;
        bool capAtZero;
        float min, max;
    };
    // The spread is the range plus base times percent: 10 with 2 and 0.1 gives 2 + 1 = 3, so 7 to
    // 13.
    const Case cases[] = {
        {10, 2, 0.1f, true, 7, 13},
        {1, 5, 0, true, 0, 6},
        {1, 5, 0, false, -4, 6},
        {-10, 0, 0.1f, true, -11, -9},  // computed as -9 and -11, then swapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        VoRangedProperty p;
        p.SetValueBase(c.base, c.range, c.percent, c.capAtZero);
        EXPECT_TRUE(p.HasRange());
        EXPECT_FLOAT_EQ(p.Min(), c.min);
        EXPECT_FLOAT_EQ(p.Max(), c.max);
        for (int i = 0; i < 200; ++i) {
            const float v = p.Value();
            ASSERT_GE(v, p.Min());
            ASSERT_LE(v, p.Max());
        }
    }
}

TEST(VoRangedPropertyTest, FixedValuesAndBoundWrites) {
    VoRangedProperty p;
    p.SetValueBase(5, 0, 0, true);
    EXPECT_FALSE(p.HasRange());
    EXPECT_EQ(p.Value(), 5.0f);

    p.SetValueMinMax(3, 3);
    EXPECT_FALSE(p.HasRange());
    EXPECT_EQ(p.Value(), 3.0f);

    p.SetValueBase(10, 2, 0.1f, true);
    // 20 lies above the maximum of 13, so the minimum stops there.
    p.SetMin(20);
    EXPECT_EQ(p.Min(), 13.0f);
    p.SetMax(1);
    EXPECT_EQ(p.Max(), 13.0f);

    VoRangedProperty copy;
    p.SetValueMinMax(4, 2);  // kept in the order given
    copy.CopyDataFrom(p);
    EXPECT_EQ(copy.Min(), 4.0f);
    EXPECT_EQ(copy.Max(), 2.0f);
    EXPECT_TRUE(copy.HasRange());
}

}  // namespace
}  // namespace Vo
