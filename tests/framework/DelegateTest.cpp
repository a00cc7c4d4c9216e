/*
 * Checks the delegate type that stores a target and a method: when two delegates are equal, what a
 * call passes and returns, and what happens once the target is gone. Engine components, a plain
 * struct and a free function serve as targets, and the counters they bump show which one was
 * reached. Each test builds its own engine, so component targets live no longer than the test that
 * binds them.
 */
#include "framework/Delegate.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Vo {
namespace {

// Hit and Other have the same signature, so delegates to them on one object differ by method
// alone.
struct Counter : platform::Component {
    int hits = 0;
    int last = 0;
    void Hit() { ++hits; }
    void Other() { hits += 100; }
    void Take(int v) { last = v; }
    float Mix(float a, float b, float t) { return a + (b - a) * t; }
};

// Not an engine object: held by address.
struct Plain {
    int hits = 0;
    void Hit() { ++hits; }
};

int freeCalls = 0;
void FreeHit() {
    ++freeCalls;
}

TEST(DelegateTest, EqualAndHashedByTargetAndMethod) {
    platform::Engine engine;
    auto& a = engine.CreateObject("a").AddComponent<Counter>();
    auto& b = engine.CreateObject("b").AddComponent<Counter>();
    Plain p;

    // Binding by reference and by pointer must give the same delegate, with the same hash, or a
    // lookup would depend on how the caller wrote the bind.
    const auto d1 = VoidDelegate::Bind<&Counter::Hit>(a);
    const auto d2 = VoidDelegate::Bind<&Counter::Hit>(&a);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(d1.Hash(), d2.Hash());
    EXPECT_NE(d1, VoidDelegate::Bind<&Counter::Hit>(b));
    EXPECT_NE(d1, VoidDelegate::Bind<&Counter::Other>(a));
    EXPECT_EQ(VoidDelegate::Bind<&Plain::Hit>(p), VoidDelegate::Bind<&Plain::Hit>(p));
    EXPECT_EQ(VoidDelegate::Bind<&FreeHit>(), VoidDelegate::Bind<&FreeHit>());
    EXPECT_NE(VoidDelegate::Bind<&FreeHit>(), d1);

    std::unordered_set<VoidDelegate> set{d1};
    EXPECT_TRUE(set.contains(VoidDelegate::Bind<&Counter::Hit>(a)));
    EXPECT_FALSE(set.contains(VoidDelegate::Bind<&Counter::Hit>(b)));

    static_assert(sizeof(VoidDelegate) == 2 * sizeof(void*));
    EXPECT_EQ(d1.MethodName(), "Counter::Hit");
    EXPECT_TRUE(VoidDelegate::Bind<&FreeHit>().MethodName().ends_with("FreeHit"));
}

TEST(DelegateTest, CallsTheMethodWithItsArguments) {
    platform::Engine engine;
    auto& a = engine.CreateObject("a").AddComponent<Counter>();
    Plain p;
    // The counter is global and outlives a test, so it is zeroed here to keep the count of 1 below
    // true when tests are repeated in one process.
    freeCalls = 0;

    VoidDelegate::Bind<&Counter::Hit>(a)();
    VoidDelegate::Bind<&Plain::Hit>(p)();
    VoidDelegate::Bind<&FreeHit>()();
    IntDelegate::Bind<&Counter::Take>(a)(7);
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(p.hits, 1);
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(a.last, 7);
    // Mix gives 2 + (4 - 2) * 0.25 = 2.5, which shows that the three arguments arrive in order and
    // the result comes back.
    EXPECT_FLOAT_EQ(EaseDelegate::Bind<&Counter::Mix>(a)(2.0f, 4.0f, 0.25f), 2.5f);

    VoidDelegate none;
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.IsAlive());
    none();  // does nothing
    EXPECT_EQ(none, nullptr);
}

TEST(DelegateTest, ADestroyedTargetIsNotCalled) {
    platform::Engine engine;
    auto& object = engine.CreateObject("a");
    auto& a = object.AddComponent<Counter>();
    const auto hit = VoidDelegate::Bind<&Counter::Hit>(a);
    const auto mix = EaseDelegate::Bind<&Counter::Mix>(a);
    EXPECT_TRUE(hit.IsAlive());

    engine.DestroyImmediate(object);
    // A new object may take the freed slot; the old callback must not reach it.
    auto& b = engine.CreateObject("b").AddComponent<Counter>();
    EXPECT_FALSE(hit.IsAlive());
    hit();
    // With a dead target the call returns 0; a live Mix would have given 1.5 for these arguments.
    EXPECT_EQ(mix(1.0f, 2.0f, 0.5f), 0.0f);
    EXPECT_EQ(b.hits, 0);
    // Still equal to a fresh one built from the same id, so a map entry can be removed.
    EXPECT_EQ(hit, hit);
}

}  // namespace
}  // namespace Vo
