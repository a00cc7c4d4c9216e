/*
 * Checks a bounded float value: writes are clamped between 0 and the maximum, and a write that
 * leaves the value as it was stays silent. Listener records the three callbacks as one list of
 * strings, so a case compares their order as well as their number. The last test lets a callback
 * write the value again while the outer write is still running.
 */
#include "util/VoProgressPropertyF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vo {
namespace {

struct Listener {
    std::vector<std::string> calls;
    void Min() { calls.push_back("min"); }
    void Max() { calls.push_back("max"); }
    // The cast to int drops the fraction, which gives "modify 60" rather than "modify 60.000000".
    void Modify(float v) { calls.push_back("modify " + std::to_string(static_cast<int>(v))); }
    void Wire(VoProgressPropertyF& p) {
        p.onReachMin = VoidDelegate::Bind<&Listener::Min>(this);
        p.onReachMax = VoidDelegate::Bind<&Listener::Max>(this);
        p.onModify = FloatDelegate::Bind<&Listener::Modify>(this);
    }
};

TEST(VoProgressPropertyFTest, WritesClampAndCallBackInOrder) {
    struct Case {
        float start, write, result;
        std::vector<std::string> calls;
    };
    // Writing -5 over 10 clamps to 0, so min comes before modify; writing 150 over 100 clamps to
    // the value already held and raises nothing.
    const Case cases[] = {
        {100, 150, 100, {}},
        {10, -5, 0, {"min", "modify 0"}},
        {0, 0, 0, {}},
        {99, 100, 100, {"max", "modify 100"}},
        {40, 60, 60, {"modify 60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        VoProgressPropertyF p(100, c.start, false);
        Listener l;
        l.Wire(p);
        p.SetValue(c.write);
        EXPECT_EQ(p.Value(), c.result);
        EXPECT_EQ(p.OldValue(), c.start);
        EXPECT_EQ(l.calls, c.calls);
    }
}

TEST(VoProgressPropertyFTest, MaximumChangesAndPercent) {
    VoProgressPropertyF scaled(100, 50, true);
    // With true as the third argument the value keeps its share of the maximum: 50 of 100 becomes
    // 100 of 200.
    scaled.SetMaxValue(200);
    EXPECT_EQ(scaled.Value(), 100.0f);

    VoProgressPropertyF plain(100, 50, false);
    plain.SetMaxValue(200);
    EXPECT_EQ(plain.Value(), 50.0f);
    plain.SetMaxValue(40);
    EXPECT_EQ(plain.Value(), 40.0f);
    EXPECT_EQ(plain.Percent(), 1.0f);
    plain.SetPercent(0.5f);
    EXPECT_EQ(plain.Value(), 20.0f);

    // A negative start value stands for a full property, here 30 of 30.
    EXPECT_EQ(VoProgressPropertyF(30, -1, false).Value(), 30.0f);
    VoProgressPropertyF zero(0, 0, true);
    EXPECT_EQ(zero.Percent(), 0.0f);
    zero.SetMaxValue(10);
    EXPECT_EQ(zero.Value(), 0.0f);

    Listener l;
    l.Wire(plain);
    plain.ClearDelegates();
    plain.SetValue(0);
    EXPECT_TRUE(l.calls.empty());
}

TEST(VoProgressPropertyFTest, ACallbackWritingTheValueChangesWhatLaterStepsSee) {
    VoProgressPropertyF p(100, 10, false);
    struct Refill {
        VoProgressPropertyF* p;
        std::vector<float> modified;
        void Min() { p->SetValue(100); }
        void Modify(float v) { modified.push_back(v); }
    } r{&p, {}};
    p.onReachMin = VoidDelegate::Bind<&Refill::Min>(r);
    p.onModify = FloatDelegate::Bind<&Refill::Modify>(r);
    p.SetValue(0);
    // The inner write reports 100; the outer step then sees 100 too.
    EXPECT_EQ(r.modified, (std::vector<float>{100, 100}));
}

}  // namespace
}  // namespace Vo
