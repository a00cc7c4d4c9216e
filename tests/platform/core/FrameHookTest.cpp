#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/core/PersistentObject.h"

namespace platform {
namespace {

class FrameHookTest : public EngineTest {};

TEST_F(FrameHookTest, HooksRunAfterTheUpdatePassInOrder) {
    Spawn("c");
    int second = 0;
    engine.AddFrameHook([&] { log.push_back(At("hook1")); });
    second = engine.AddFrameHook([&] {
        log.push_back(At("hook2"));
        // Added during the walk: first runs next frame. Removing itself: not again.
        engine.AddFrameHook([&] { log.push_back(At("late")); });
        engine.RemoveFrameHook(second);
    });
    Step(2);
    EXPECT_EQ(Take(), (Lines{"c:Awake", "c:OnEnable", "c:Start", "c:Update@1", "hook1@1", "hook2@1",
                             "c:Update@2", "hook1@2", "late@2"}));
}

class Service : public Component {};

TEST_F(FrameHookTest, APersistentServiceIsMadeOnceAndAgainWhenDestroyed) {
    engine.RegisterScene("next", [](Engine&) {});
    Ref<Service> cache;
    bool created = false;
    Service& s = PersistentComponent(cache, "Service Holder", &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(s.gameObject().name(), "Service Holder");
    engine.LoadScene("next");
    Step();
    EXPECT_EQ(&PersistentComponent(cache, "Service Holder", &created), &s);
    EXPECT_FALSE(created);

    engine.DestroyImmediate(s.gameObject());
    Service& again = PersistentComponent(cache, "Service Holder", &created);
    EXPECT_TRUE(created);
    EXPECT_NE(engine.FindObject("Service Holder"), nullptr);
    EXPECT_EQ(cache.Get(), &again);
}

}  // namespace
}  // namespace platform
