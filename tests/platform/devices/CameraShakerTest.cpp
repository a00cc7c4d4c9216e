/*
 * Checks camera shaking from outside, by stepping an engine at 60 frames a second and reading a
 * shaker's offset and its number of active shakes. A shake starts either through the static
 * CameraShake, which goes to the default shaker, or on a shaker directly. Offsets change only when
 * the engine steps, so the tests of motion start or fade shakes, step a known number of frames and
 * then read the result.
 */
#include "platform/devices/CameraShaker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

constexpr float kDt = 1.0f / 60;

CameraShakePreset Bump() {
    CameraShakePreset p;
    p.name = "Bump";
    p.magnitude = 0.5f;
    p.roughness = 8.0f;
    p.fadeInTime = 0.05f;
    p.fadeOutTime = 0.3f;
    p.duration = 0.2f;  // ends at 0.55 s
    return p;
}

class CameraShakerTest : public ::testing::Test {
  protected:
    CameraShakerTest() { trace.Attach(); }
    ~CameraShakerTest() override { trace.Detach(); }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    Trace trace;
    Engine engine;
    GameObject& camera = engine.CreateObject("Camera");
};

TEST_F(CameraShakerTest, WithoutAnEnabledShakerAShakeDoesNothing) {
    // Called once with no shaker at all and once with a disabled one: neither may start a shake or
    // leave a trace record.
    CameraShake::Shake(Bump());
    CameraShaker& shaker = camera.AddComponent<CameraShaker>();
    shaker.SetEnabled(false);
    CameraShake::Shake(Bump());
    EXPECT_EQ(CameraShaker::Instance(), nullptr);
    EXPECT_EQ(shaker.activeShakes(), 0);
    EXPECT_EQ(trace.Count("shake"), 0u);
}

TEST_F(CameraShakerTest, TheDefaultIsTheLatestEnabledOneStillEnabled) {
    CameraShaker& first = camera.AddComponent<CameraShaker>();
    GameObject& other = engine.CreateObject("Cutscene");
    CameraShaker& second = other.AddComponent<CameraShaker>();
    EXPECT_EQ(CameraShaker::Instance(), &second);
    other.SetActive(false);
    EXPECT_EQ(CameraShaker::Instance(), &first);
    // Enabling the first again makes it the latest for now, but activating the second's object
    // makes that one the latest in turn.
    first.SetEnabled(false);
    first.SetEnabled(true);
    other.SetActive(true);
    EXPECT_EQ(CameraShaker::Instance(), &second);
    engine.DestroyImmediate(other);
    EXPECT_EQ(CameraShaker::Instance(), &first);
}

TEST_F(CameraShakerTest, OffsetMovesWithinTheMagnitudeWhileShakingAndIsZeroAfter) {
    CameraShaker& shaker = camera.AddComponent<CameraShaker>();
    CameraShake::Shake(Bump());
    ASSERT_EQ(trace.Count("shake", {{"preset", "Bump"}}), 1u);

    Vec3 previous = shaker.offset();
    for (int frame = 1; frame <= 30; ++frame) {
        Steps(1);
        const Vec3 o = shaker.offset();
        EXPECT_GT(o.Length(), 0.0f) << frame;
        EXPECT_NE(o, previous) << frame;
        // The limit holds for each axis, not for the length, which could reach about 0.87 with all
        // three at 0.5.
        for (const float c : {o.x, o.y, o.z}) EXPECT_LE(std::fabs(c), 0.5f) << frame;
        previous = o;
    }
    // Thirty frames made 0.5 s, still inside the 0.55 s shake; five more reach about 0.58 s.
    Steps(5);
    EXPECT_EQ(shaker.activeShakes(), 0);
    EXPECT_EQ(shaker.offset(), Vec3{});
}

TEST_F(CameraShakerTest, TheSameShakeGivesTheSameOffsets) {
    CameraShaker& a = camera.AddComponent<CameraShaker>();
    CameraShaker& b = engine.CreateObject("Twin").AddComponent<CameraShaker>();
    a.Shake(Bump());
    b.Shake(Bump());
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        EXPECT_EQ(a.offset(), b.offset());
    }
}

TEST_F(CameraShakerTest, TheOffsetIsTheLastUpdatesUntilTheNextWhateverStartsOrFadesBetween) {
    CameraShaker& a = camera.AddComponent<CameraShaker>();
    CameraShaker& b = engine.CreateObject("Twin").AddComponent<CameraShaker>();
    a.Shake(Bump());
    b.Shake(Bump());
    Steps(3);
    CameraShakePreset kick = Bump();
    kick.fadeInTime = 0.0f;  // full strength at once
    kick.magnitude = 2.0f;
    // The offsets are first read after both changes, so one worked out on reading from the current
    // shakes would already differ here.
    a.Shake(kick);
    b.FadeOutAll(0.0f);
    EXPECT_NE(b.offset(), Vec3{});
    EXPECT_EQ(a.offset(), b.offset()) << "neither read before the changes";
    Steps(1);
    EXPECT_EQ(b.offset(), Vec3{});
    EXPECT_NE(a.offset(), b.offset());
}

TEST_F(CameraShakerTest, FadeOutAllEndsASustainedShakeAfterItsFadeEvenWhenPaused) {
    CameraShaker& shaker = camera.AddComponent<CameraShaker>();
    CameraShakePreset rumble = Bump();
    rumble.name = "Rumble";
    rumble.duration = -1.0f;
    shaker.Shake(rumble);
    Time::SetTimeScale(0.0f);  // shakes run on real time
    // Ten seconds of real time: the negative duration keeps the shake going until it is faded.
    Steps(600);
    EXPECT_EQ(shaker.activeShakes(), 1);

    shaker.FadeOutAll(0.2f);
    const auto fades = trace.Select("shake_fade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_FLOAT_EQ(fades[0]->Num("seconds"), 0.2f);

    Steps(6);
    const float halfway = shaker.offset().Length();
    EXPECT_GT(halfway, 0.0f);
    Steps(5);
    // Eleven of the twelve frames in 0.2 s have passed, so the shake is still active; two more
    // take it past the end.
    EXPECT_EQ(shaker.activeShakes(), 1);
    EXPECT_LT(shaker.offset().Length(), 0.5f * 0.2f) << "nearly faded";
    Steps(2);
    EXPECT_EQ(shaker.activeShakes(), 0);
    EXPECT_EQ(shaker.offset(), Vec3{});
}

}  // namespace
}  // namespace platform
