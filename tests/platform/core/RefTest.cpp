/*
 * Checks when a Ref stops finding its object: at the end of the frame after Destroy or a scene
 * change, and at once after DestroyImmediate. A Ref goes by an id made of a slot and a generation,
 * so a new object in the same slot is not mistaken for the old one.
 */
#include "platform/core/Ref.h"

#include "platform/core/EngineFixture.h"

namespace platform {
namespace {

using RefTest = EngineTest;

TEST_F(RefTest, ReadsNullOnlyOnceTheFrameOfTheDestroyHasEnded) {
    auto& target = Spawn("target");
    auto& killer = Spawn("killer");
    const Ref<GameObject> object = target.gameObject();
    const Ref<Recorder> component = target;
    // Converts from a Ref to the derived type, and must go null together with it.
    const Ref<Component> base = component;
    bool seenAfterDestroy = false;
    killer.onUpdate = [&](Recorder&) {
        engine.Destroy(object.Get());
        // Destroy only marks the object here, so all three references still find it for the rest
        // of this frame.
        seenAfterDestroy = object && component && base && component.Get() == &target;
    };

    Step();
    EXPECT_TRUE(seenAfterDestroy);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(base);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_TRUE(component == nullptr);
    // A destroyed target equals no target, and no longer equals a live one.
    EXPECT_TRUE(object == Ref<GameObject>());
    EXPECT_FALSE(component == Ref<Recorder>(killer));
}

TEST_F(RefTest, ReadsNullAfterASceneLoadExceptForObjectsKeptAcrossIt) {
    // The scene functions fill these in, because the objects exist only once a load has run.
    Recorder* sceneOne = nullptr;
    Recorder* keptOne = nullptr;
    engine.RegisterScene("First", [&](Engine& e) {
        sceneOne = &Add(e.CreateObject("local"), "local");
        keptOne = &Add(e.CreateObject("kept"), "kept");
        e.DontDestroyOnLoad(keptOne->gameObject());
    });
    engine.RegisterScene("Second", [&](Engine& e) { Add(e.CreateObject("other"), "other"); });
    ASSERT_TRUE(engine.LoadSceneNow("First"));
    const Ref<Recorder> local = sceneOne;
    const Ref<GameObject> localObject = sceneOne->gameObject();
    const Ref<Recorder> kept = keptOne;
    const Ref<GameObject> keptObject = keptOne->gameObject();

    ASSERT_TRUE(engine.LoadScene("Second"));
    EXPECT_TRUE(local) << "the load waits for the end of the frame";
    Step();
    EXPECT_FALSE(local);
    EXPECT_FALSE(localObject);
    EXPECT_EQ(kept.Get(), keptOne);
    EXPECT_EQ(keptObject.Get(), &keptOne->gameObject());
    // Index 1 is Second again, so the scene is loaded over itself and the kept object must outlive
    // that too.
    ASSERT_TRUE(engine.LoadScene(1));
    Step();
    EXPECT_EQ(kept.Get(), keptOne) << "kept across a second load as well";
}

TEST_F(RefTest, ReferenceToARecycledSlotReadsNull) {
    GameObject& first = engine.CreateObject("first");
    const Ref<GameObject> stale = first;
    // Copied before the destroy, since the object can't be asked for its id afterwards.
    const ObjectId oldId = first.Id();
    engine.DestroyImmediate(first);

    GameObject& second = engine.CreateObject("second");
    // The checks below prove something only if the slot really was reused, hence an assertion that
    // stops the test.
    ASSERT_EQ(second.Id().slot, oldId.slot) << "the table should reuse the freed slot";
    EXPECT_NE(second.Id().generation, oldId.generation);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(Object::Resolve(oldId), nullptr);
    EXPECT_FALSE(stale == Ref<GameObject>(second));
    EXPECT_EQ(Ref<GameObject>(second).Get(), &second);
}

TEST_F(RefTest, DefaultAndNullReferencesAreEmpty) {
    const Ref<GameObject> none;
    const Ref<GameObject> fromNull = nullptr;
    const Ref<GameObject> fromNullPointer = static_cast<GameObject*>(nullptr);
    for (const auto* r : {&none, &fromNull, &fromNullPointer}) {
        EXPECT_FALSE(*r);
        EXPECT_FALSE(r->Id());
        EXPECT_EQ(r->Get(), nullptr);
    }
    GameObject& live = engine.CreateObject("live");
    EXPECT_TRUE(Ref<GameObject>(live) == Ref<GameObject>(&live));
    EXPECT_FALSE(Ref<GameObject>(live) == none);
}

#ifndef NDEBUG
TEST(RefDeathTest, DereferencingNoTargetStopsADebugBuildNamingTheType) {
    // This style runs the test program afresh for the child process instead of only forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, which must die with this text in its error output.
    EXPECT_DEATH(
        {
            const Ref<GameObject> none;
            (void)none->name();
        },
        "Ref<platform::GameObject> dereferenced while null");
    // This reference had a target once, so its message differs from the one for a reference that
    // never had any. The engine is built inside the block and exists only in the child.
    EXPECT_DEATH(
        {
            Engine engine;
            GameObject& object = engine.CreateObject("gone");
            const Ref<GameObject> stale = object;
            engine.DestroyImmediate(object);
            (void)(*stale).name();
        },
        "Ref<platform::GameObject> dereferenced after its object was destroyed");
}
#endif

}  // namespace
}  // namespace platform
