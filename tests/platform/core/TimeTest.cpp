/*
 * Feeds NaN and both infinities to Time::SetTimeScale and expects one logged error naming the time
 * scale, the earlier scale of 0.5 still in force, and game time still moving: a 0.25 s step then
 * adds 0.25 * 0.5 = 0.125.
 */
#include "platform/core/Time.h"

#include <limits>

#include "platform/core/EngineFixture.h"

namespace platform {
namespace {

using TimeTest = EngineTest;

TEST_F(TimeTest, ANonFiniteTimeScaleIsRefusedAndGameTimeGoesOn) {
    Time::SetTimeScale(0.5f);
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        trace.Clear();
        const double before = Time::timeAsDouble();
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.5f);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("Time scale"), std::string::npos) << Errors()[0];
        Step(1, 0.25f);
        EXPECT_DOUBLE_EQ(Time::timeAsDouble(), before + 0.125);
    }
}

}  // namespace
}  // namespace platform
