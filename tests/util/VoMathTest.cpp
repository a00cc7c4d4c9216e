/*
 * Checks the maths helpers: bearings, angle wrapping, convergence, capping, the nearest point on a
 * segment, and shortcuts for object positions. Most checks are plain calls with hand-worked
 * results. The last test needs an Engine, because it moves real objects and compares local with
 * world distances.
 */
#include "util/VoMath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Vo {
namespace {

constexpr float kPi = 3.14159265f;

TEST(VoMathTest, BearingsAreClockwiseFromUp) {
    struct Case {
        float x, y, bearing;
    };
    // Bearings grow from 0 at up through a quarter turn at right, and left gives 3π/2 rather than
    // a negative angle. The zero vector has no direction, and its fixed result is π/2.
    const Case cases[] = {{0, 1, 0},       {1, 0, kPi / 2}, {0, -1, kPi}, {-1, 0, 3 * kPi / 2},
                          {1, 1, kPi / 4}, {0, 0, kPi / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_NEAR(VoMath::DirectionFromVector(c.x, c.y), c.bearing, 1e-6f);
    }
    // The step from (1, 1) to (1, 3) points straight up, so the bearing is 0. The differing z
    // values, 5 and -2, must not matter.
    EXPECT_NEAR(VoMath::DirectionFromPosition(platform::Vec3{1, 1, 5}, platform::Vec3{1, 3, -2}),
                0.0f, 1e-6f);
}

TEST(VoMathTest, AnglesWrapIntoOneTurn) {
    EXPECT_FLOAT_EQ(VoMath::TreatAngle(7.0f), 7.0f - VoMath::CIRCLE);
    EXPECT_FLOAT_EQ(VoMath::TreatAngle(-1.0f), VoMath::CIRCLE - 1.0f);
    // The range is half open: a full turn comes back as 0.
    EXPECT_EQ(VoMath::TreatAngle(VoMath::CIRCLE), 0.0f);
    // Many turns away the wrap is still step by step in single precision, whose rounding
    // differs from an exact remainder.
    for (float a : {500.0f, -1234.5f, 98765.4f}) {
        SCOPED_TRACE(a);
        // volatile forces each intermediate result to be stored as a float, so extra register
        // precision cannot change the rounding being compared.
        volatile float stepped = a;
        while (stepped >= VoMath::CIRCLE) stepped = stepped - VoMath::CIRCLE;
        while (stepped < 0.0f) stepped = stepped + VoMath::CIRCLE;
        EXPECT_EQ(VoMath::TreatAngle(a), stepped);
    }
    // Outside what repeated subtraction can handle: still in [0, 2π), never stuck.
    for (float a : {1e-9f * -1.0f, 1e30f, -1e30f, INFINITY, NAN}) {
        // Adding a turn to -1e-9 rounds to CIRCLE itself, which is out of range. Subtracting one
        // from 1e30 changes nothing, so a plain loop would not end. A NaN result would fail both
        // comparisons.
        const float w = VoMath::TreatAngle(a);
        EXPECT_GE(w, 0.0f);
        EXPECT_LT(w, VoMath::CIRCLE);
    }
}

TEST(VoMathTest, ConvergeCapAndDifference) {
    float v = 0.05f;
    // 0.05 lies within the threshold of 0.1 and snaps to exactly 0, while 1.0 is only scaled by
    // 0.9. The argument is updated in place as well as returned.
    EXPECT_EQ(VoMath::ConvergeToZero(v, 0.9f, 0.1f), 0.0f);
    v = 1.0f;
    EXPECT_FLOAT_EQ(VoMath::ConvergeToZero(v, 0.9f, 0.1f), 0.9f);
    EXPECT_FLOAT_EQ(v, 0.9f);
    v = 0.0f;
    // Half of the distance from 0 to 10 is covered, giving 5. The 9.95 below is within 0.1 of the
    // target and lands on it exactly.
    EXPECT_FLOAT_EQ(VoMath::ConvergeToTarget(v, 10.0f, 0.5f, 0.1f), 5.0f);
    v = 9.95f;
    EXPECT_EQ(VoMath::ConvergeToTarget(v, 10.0f, 0.5f, 0.1f), 10.0f);
    float c = 5.0f;
    EXPECT_EQ(VoMath::Cap(c, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(c, 3.0f);
    c = 5.0f;
    // With the limits reversed, a minimum of 7 and a maximum of 3, the maximum wins.
    EXPECT_EQ(VoMath::Cap(c, 7.0f, 3.0f), 3.0f);
    int i = -4;
    EXPECT_EQ(VoMath::Cap(i, 0, 3), 0);
    EXPECT_EQ(i, 0);
    EXPECT_FLOAT_EQ(VoMath::DifferenceFactor(75.0f, 100.0f), 0.25f);
}

TEST(VoMathTest, ClosestPointOfASegment) {
    const platform::Vec2 a{0, 0}, b{10, 0};
    // The point projects halfway along the segment, at (5, 0). The next two project beyond the
    // ends and are clamped to a and b.
    EXPECT_EQ(VoMath::GetClosestPointToSegment2D(a, b, {5, 5}), (platform::Vec2{5, 0}));
    EXPECT_EQ(VoMath::GetClosestPointToSegment2D(a, b, {-3, 1}), (platform::Vec2{0, 0}));
    EXPECT_EQ(VoMath::GetClosestPointToSegment2D(a, b, {20, 1}), (platform::Vec2{10, 0}));
    EXPECT_EQ(VoMath::GetClosestPointToSegment2D(b, b, {20, 1}), b);  // no 0/0
}

TEST(VoMathTest, AxisShortcutsAndDistances) {
    platform::Engine engine;
    platform::GameObject& parent = engine.CreateObject("parent");
    platform::GameObject& child = engine.CreateObject("child", &parent);
    platform::GameObject& other = engine.CreateObject("other");
    child.transform().localPosition = {1, 2, 3};
    VoMath::SetX(child.transform(), 5);
    VoMath::AddY(child.transform(), 1);
    VoMath::AddZ(child.transform(), -3);
    EXPECT_EQ(child.transform().localPosition, (platform::Vec3{5, 3, 0}));
    VoMath::SetX(child.transform(), 3);
    VoMath::SetY(child.transform(), 4);
    // The child sits at local (3, 4, 0) and other at the origin, which makes a 3-4-5 triangle. Z
    // is still 0 from the AddZ call above.
    EXPECT_FLOAT_EQ(VoMath::LocalDistance(child, other), 5.0f);

    // World positions: the parent doubles and turns a quarter, then moves.
    parent.transform().localScale = {2, 2, 2};
    parent.transform().localEulerAngles = {0, 0, 90};
    parent.transform().localPosition = {10, 0, 0};
    child.transform().localPosition = {1, 0, 0};
    // Local (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and moves to (10, 2, 0). The
    // squared distance to the origin is 100 + 4 = 104.
    const platform::Vec3 w = platform::WorldPosition(child);  // the runtime's one definition
    EXPECT_NEAR(w.x, 10.0f, 1e-5f);
    EXPECT_NEAR(w.y, 2.0f, 1e-5f);
    EXPECT_NEAR(VoMath::DistanceSquared2d(child, other), 104.0f, 1e-3f);
}

}  // namespace
}  // namespace Vo
