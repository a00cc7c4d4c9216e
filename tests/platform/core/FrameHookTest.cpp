/*
 * Checks when frame hooks run relative to component updates, and that a persistent component is
 * made once and kept. Hooks run after the updates, in the order they were added, and one added
 * during a frame waits for the next. Each log line carries its frame number, so the tests compare
 * both order and timing.
 */
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/core/PersistentObject.h"

namespace platform {
namespace {

class FrameHookTest : public EngineTest {};

TEST_F(FrameHookTest, HooksRunAfterTheUpdatePassInOrder) {
    Spawn("c");
    // The hook below removes itself through this variable, which gets its value only when
    // AddFrameHook returns. That works because hooks first run in a later Step.
    int second = 0;
    engine.AddFrameHook([&] { log.push_back(At("hook1")); });
    second = engine.AddFrameHook([&] {
        log.push_back(At("hook2"));
        // Added during the walk: first runs next frame. Removing itself: not again.
        engine.AddFrameHook([&] { log.push_back(At("late")); });
        engine.RemoveFrameHook(second);
    });
    Step(2);
    // hook2 is gone by frame 2, so it adds no second "late" hook and that line appears once.
    EXPECT_EQ(Take(), (Lines{"c:Awake", "c:OnEnable", "c:Start", "c:Update@1", "hook1@1", "hook2@1",
                             "c:Update@2", "hook1@2", "late@2"}));
}

TEST_F(FrameHookTest, AHookAddedInAStartOrAnUpdateFirstRunsInTheNextFrame) {
    // As a component made in a frame is first walked in the next, so is a hook.
    Recorder& starter = Spawn("s");
    starter.onStart = [&](Recorder&) {
        engine.AddFrameHook([&] { log.push_back(At("fromStart")); });
    };
    Recorder& updater = Spawn("u");
    updater.onUpdate = [&](Recorder&) {
        if (Time::frameCount() == 2) engine.AddFrameHook([&] { log.push_back(At("fromUpdate")); });
    };
    Step(3);
    // Keeps only the hooks' lines, dropping the callbacks of the two components.
    const Lines got = Take();
    auto hooks = [&] {
        Lines out;
        for (const auto& l : got)
            if (l.rfind("from", 0) == 0) out.push_back(l);
        return out;
    };
    EXPECT_EQ(hooks(), (Lines{"fromStart@2", "fromStart@3", "fromUpdate@3"}));
}

TEST_F(FrameHookTest, AFrameTimeHookRunsOnlyWhenTheFrameTimeChangesInItsPlace) {
    engine.AddFrameHook([&] { log.push_back(At("every")); });
    engine.AddFrameHook([&] { log.push_back(At("dt")); }, true);
    engine.AddFrameHook([&] { log.push_back(At("last")); });
    // Compared with the frame before, the time changes in frames 3, 5 and 6. Frames 2, 4 and 7
    // repeat it, so "dt" stays silent there.
    const float times[] = {kDt, kDt, 0.02f, 0.02f, kDt, 0.0f, 0.0f};
    for (const float dt : times) engine.Step(dt);
    Lines dt;
    for (const auto& l : Take())
        if (l.starts_with("dt")) dt.push_back(l);
    // The first frame's time differs from none at all.
    EXPECT_EQ(dt, (Lines{"dt@1", "dt@3", "dt@5", "dt@6"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"every@8", "dt@8", "last@8"})) << "between the others";
}

class Service : public Component {};

TEST_F(FrameHookTest, APersistentServiceIsMadeOnceAndAgainWhenDestroyed) {
    // An empty scene, so whatever is found after the load was kept across it.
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

    // The cached reference now reads null, which makes the next call build a new holder and point
    // the cache at it.
    engine.DestroyImmediate(s.gameObject());
    Service& again = PersistentComponent(cache, "Service Holder", &created);
    EXPECT_TRUE(created);
    EXPECT_NE(engine.FindObject("Service Holder"), nullptr);
    EXPECT_EQ(cache.Get(), &again);
}

}  // namespace
}  // namespace platform
