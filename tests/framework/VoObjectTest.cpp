/*
 * Checks the base object's cached transform values and the timers and flashes it owns. Blinker
 * opens up the protected calls and writes a frame-stamped line from each callback, so the tests
 * compare whole logs. Position changes go to a cache and reach the transform on projection, while
 * timers and flashes must end when their object is terminated or deactivated.
 */
#include "framework/VoObject.h"

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "platform/core/GameObject.h"

namespace Vo {
namespace {

// Exposes the protected surface and logs its flash.
class Blinker : public VoObject {
  public:
    using VoObject::AddFlash;
    using VoObject::AddTimer;
    using VoObject::DeltaTime;
    using VoObject::RememberedTimers;
    using VoObject::SetAutoProjection;
    using VoObject::SetTimeSpaceType;

    // Set by Make after the component is added; it must be valid before On, Off or Tick can run.
    Lines* log = nullptr;
    void On() { log->push_back(AtFrame("on")); }
    void Off() { log->push_back(AtFrame("off")); }
    void Tick() { log->push_back(AtFrame("tick")); }
    void GiveBack() { Deactivate(); }
};

class VoObjectTest : public FrameworkTest {
  protected:
    // The position is set before the component is added, so whatever the component reads at
    // creation or later is already `at`.
    Blinker& Make(platform::Vec3 at) {
        platform::GameObject& o = engine.CreateObject("blinker");
        o.transform().localPosition = at;
        Blinker& b = o.AddComponent<Blinker>();
        b.log = &log;
        return b;
    }
};

TEST_F(VoObjectTest, PositionIsCachedUntilProjected) {
    Blinker& b = Make({1, 2, 3});
    platform::Transform& t = b.gameObject().transform();
    EXPECT_EQ(b.x(), 1.0f);
    // This changes the cache alone; the transform keeps 1 until Project() writes it. With auto
    // projection on, set_y below reaches the transform at once.
    b.set_x(5);
    EXPECT_EQ(t.localPosition.x, 1.0f);
    b.Project();
    EXPECT_EQ(t.localPosition, (platform::Vec3{5, 2, 3}));

    b.SetAutoProjection(true);
    b.set_y(7);
    EXPECT_EQ(t.localPosition, (platform::Vec3{5, 7, 3}));

    b.SetRotationByRadians(1.5707964f);
    // The angle is a quarter turn, and the transform stores it with the opposite sign: +pi/2
    // radians becomes -90 degrees about z. Reading it back in radians restores the sign.
    EXPECT_NEAR(t.localEulerAngles.z, -90.0f, 1e-3f);
    EXPECT_EQ(t.localEulerAngles.x, 0.0f);
    EXPECT_NEAR(b.RotationByRadians(), 1.5707964f, 1e-6f);

    b.SetScaleValue(2);
    EXPECT_EQ(t.localScale, (platform::Vec3{2, 2, 2}));
    t.localScale = {4, 4, 4};
    EXPECT_EQ(b.Scale(), 4.0f);  // the live value, not the cache
}

TEST_F(VoObjectTest, PositionBeforeTheFirstReadIsZero) {
    // Built outside the scene: the creation hook has not run yet.
    platform::Prefab prefab("p", [&](platform::GameObject& root) {
        root.transform().localPosition = {1, 2, 3};
        Blinker& b = root.AddComponent<Blinker>();
        // The order of these checks matters: Position() does not load the cache by itself, but x()
        // does, so calling x() first would make this one fail.
        EXPECT_EQ(b.Position(), (platform::Vec3{0, 0, 0}));
        EXPECT_EQ(b.x(), 1.0f);  // a read runs the first-read step
        EXPECT_EQ(b.Position(), (platform::Vec3{1, 2, 3}));
    });
    engine.Instantiate(prefab);
}

TEST_F(VoObjectTest, TimersRunInTheObjectsSpaceAndGoWithIt) {
    Blinker& b = Make({});
    b.SetTimeSpaceType(VoTime::TimeSpaceType::UI);
    b.AddTimer(VoidDelegate::Bind<&Blinker::Tick>(b), 0.0f, 0);
    VoTime::Pause(VoTime::TimeSpaceType::Game);
    Step(3);
    // The timer joins during frame 1 and then ticks on each frame, as its interval is 0. Pausing
    // the Game space does not hold it back, because the object was put in the UI space first.
    EXPECT_EQ(Take(), (Lines{"tick@2", "tick@3"}));
    EXPECT_FLOAT_EQ(b.DeltaTime(), kDt);
    b.Terminate();
    Step(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(b.RememberedTimers().empty());

    // Not pooled: Deactivate removes its flash (one off) and hides the object.
    b.AddFlash(VoidDelegate::Bind<&Blinker::On>(b), VoidDelegate::Bind<&Blinker::Off>(b), 1.0f, 0,
               VoidDelegate());
    b.GiveBack();
    // Five steps have run by now. No step lies between adding the flash and giving the object
    // back, so both lines carry frame 5: "on" is called at once and "off" on deactivation.
    EXPECT_EQ(Take(), (Lines{"on@5", "off@5"}));
    EXPECT_FALSE(b.gameObject().activeSelf());
}

}  // namespace
}  // namespace Vo
