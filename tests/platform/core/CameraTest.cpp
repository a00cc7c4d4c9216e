#include "platform/core/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Parents that scale and turn carry their children with them; placing a child at a world
// position is the inverse, so it reads back where it was put.
TEST(WorldPositionTest, ParentsScaleTurnAndMoveTheirChildren) {
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& mid = engine.CreateObject("mid", &root);
    GameObject& leaf = engine.CreateObject("leaf", &mid);
    root.transform().localPosition = {10, 0, 0};
    root.transform().localEulerAngles = {0, 0, 90};
    mid.transform().localScale = {2, 3, 1};
    mid.transform().localPosition = {0, 1, 0};
    leaf.transform().localPosition = {1, 1, 5};
    // mid scales (1, 1, 5) to (2, 3, 5) and adds (0, 1, 0); root turns (2, 4) to (-4, 2).
    ExpectNear(WorldPosition(leaf), {6, 2, 5});

    for (const Vec3 target : {Vec3{0, 0, 0}, Vec3{4, -6, 1}, Vec3{-3.5f, 8, -10}}) {
        SetWorldPosition(leaf, target);
        ExpectNear(WorldPosition(leaf), target);
    }
    root.transform().localEulerAngles = {30, 45, 60};
    SetWorldPosition(leaf, {1, 2, 3});
    ExpectNear(WorldPosition(leaf), {1, 2, 3});
}

}  // namespace
}  // namespace platform
