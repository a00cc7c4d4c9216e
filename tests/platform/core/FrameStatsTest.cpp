#include "platform/core/FrameStats.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FrameStatsTest, PercentilesOfASteadyRunWithHitches) {
    FrameStats stats;
    // 97 steady frames, two late ones and one long stall.
    for (int i = 0; i < 97; ++i) stats.Record(1.0 / 60.0);
    stats.Record(0.020);
    stats.Record(0.025);
    stats.Record(0.400);  // past the last bucket: still counted, and the max
    stats.Record(-1.0);   // no frame
    ASSERT_EQ(stats.count(), 100u);
    const struct {
        double fraction;
        double seconds;
    } cases[] = {{0.0, 0.0167},  {0.5, 0.0167},  {0.97, 0.0167},
                 {0.98, 0.0201}, {0.99, 0.0251}, {1.0, 0.250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_NEAR(stats.Percentile(c.fraction), c.seconds, 1e-4);
    }
    EXPECT_DOUBLE_EQ(stats.max(), 0.400);
    EXPECT_EQ(stats.Over(1.0 / 60.0 + 0.001), 3u);
    EXPECT_NE(stats.Report(1.0 / 60.0 + 0.001).find("frames 100"), std::string::npos);
    EXPECT_EQ(FrameStats().Percentile(0.5), 0.0);
}

}  // namespace
}  // namespace platform
