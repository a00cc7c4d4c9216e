/*
 * Runs SimSoak on an otherwise empty engine and reads its two output streams and its return value:
 * 0 for a clean run, 1 once a gauge passes its bound. Gauges and actions are added before Run, and
 * their lambdas share local variables with the test.
 */
#include "sim/SimSoak.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace app {
namespace {

// Counts matches by searching again one character after the last hit, so overlapping matches count
// too: "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SimSoakTest, ReportsEveryCheckAndStopsWhenAGaugeOutgrowsItsBound) {
    platform::Engine engine;
    SimHooks hooks;
    {
        SimSoak soak(engine, hooks, 1);
        std::ostringstream report, err;
        EXPECT_EQ(soak.Run(50'000, 1.0f / 60.0f, report, err), 0) << err.str();
        // Five reports in 50,000 frames means one check every 10,000 frames.
        EXPECT_EQ(Count(report.str(), "soak: frame "), 5u) << report.str();
        EXPECT_NE(report.str().find("soak: 50000 frames; peaks: objects"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
    // Something that grows with the input it gets, as a leak would.
    SimSoak soak(engine, hooks, 1);
    double leaked = 0.0;
    soak.AddGauge({"leaked", [&] { return leaked; }, 2.0, 0.0});
    soak.AddAction({"leak", 10'000, [&](SimSoak::Context&) { leaked += 1.0; }});
    std::ostringstream report, err;
    EXPECT_EQ(soak.Run(1'000'000, 1.0f / 60.0f, report, err), 1);
    EXPECT_NE(err.str().find("leaked"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("is past its bound of"), std::string::npos) << err.str();
    // A full run of 1,000,000 frames would report about 100 checks, so fewer than 10 shows that
    // Run gave up early.
    EXPECT_LT(Count(report.str(), "soak: frame "), 10u)
        << "it should stop at the first broken check";
}

TEST(SimSoakTest, LaterStepsRunOnTheirFrameBeforeItsStep) {
    platform::Engine engine;
    SimHooks hooks;
    SimSoak soak(engine, hooks, 3);
    std::vector<int> seen;
    bool scheduled = false;
    soak.AddAction({"once", 1'000'000, [&](SimSoak::Context& c) {
                        // The action may come up again during the run; only its first turn
                        // schedules a step, so seen gets one entry.
                        if (std::exchange(scheduled, true)) return;
                        const int now = engine.time().frameCount;
                        // now is captured by value because it is gone when the step runs three
                        // frames later.
                        c.later(3, [&, now] { seen.push_back(engine.time().frameCount - now); });
                    }});
    std::ostringstream report, err;
    ASSERT_EQ(soak.Run(500, 1.0f / 60.0f, report, err), 0);
    EXPECT_EQ(seen, std::vector<int>{3});
}

}  // namespace
}  // namespace app
