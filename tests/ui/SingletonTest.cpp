/*
 * Checks which component Singleton's static instance() hands out as objects wake, go inactive, are
 * destroyed or are swept away by a scene load. Each test builds its own Engine, adds TestManager
 * components through AddManager and compares the lookup with the references it kept. The lookup
 * takes no engine argument, so the last test also covers a registration whose engine has gone out
 * of scope.
 */
#include "ui/Singleton.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {

using platform::Engine;
using platform::GameObject;

constexpr float kDt = 1.0f / 60;

class TestManager : public Singleton<TestManager> {
  public:
    int awakes = 0;

  protected:
    // This override replaces the base Awake, so it has to call it before doing its own work. The
    // counter then tells a component that never woke (0) from one that woke once (1).
    void Awake() override {
        Singleton::Awake();
        ++awakes;
    }
};

TestManager& AddManager(Engine& engine, const char* name, bool active = true) {
    GameObject& object = engine.CreateObject(name);
    // The flag is set before the component is added. With active false the component lands on an
    // object that is already off, so its Awake does not run yet.
    object.SetActive(active);
    return object.AddComponent<TestManager>();
}

TEST(SingletonTest, NothingToFindGivesNullAndCreatesNothing) {
    Engine engine;
    EXPECT_EQ(TestManager::instance(), nullptr);
    // Never active: never woke, and the search skips inactive objects.
    TestManager& hidden = AddManager(engine, "Hidden", false);
    EXPECT_EQ(TestManager::instance(), nullptr);
    EXPECT_EQ(hidden.awakes, 0);
    // Hidden is the single root object. A lookup that made a manager of its own would raise the
    // count to 2.
    EXPECT_EQ(engine.rootCount(), 1u);
}

TEST(SingletonTest, LastCreatedWinsThenLookupFallsBackToAnActiveOne) {
    for (const bool firstStaysActive : {true, false}) {
        SCOPED_TRACE(firstStaysActive ? "first active" : "first inactive");
        Engine engine;
        TestManager& first = AddManager(engine, "First");
        TestManager& second = AddManager(engine, "Second");
        // A scene search alone would find the first one.
        EXPECT_EQ(TestManager::instance(), &second);

        first.gameObject().SetActive(firstStaysActive);
        // The registered instance is kept even while its object is inactive.
        second.gameObject().SetActive(false);
        EXPECT_EQ(TestManager::instance(), &second);

        engine.Destroy(second.gameObject());
        EXPECT_EQ(TestManager::instance(), &second) << "gone only at the end of the frame";
        // The step ends the frame and completes the destruction. With Second gone the lookup has
        // to search, and First is found only if its object is active.
        engine.Step(kDt);
        EXPECT_EQ(TestManager::instance(), firstStaysActive ? &first : nullptr);
    }
}

TEST(SingletonTest, ComponentAddedToAnInactiveObjectRegistersWhenItFirstWakes) {
    Engine engine;
    TestManager& active = AddManager(engine, "Active");
    TestManager& late = AddManager(engine, "Late", false);
    EXPECT_EQ(TestManager::instance(), &active);
    late.gameObject().SetActive(true);
    EXPECT_EQ(late.awakes, 1);
    EXPECT_EQ(TestManager::instance(), &late);
}

TEST(SingletonTest, InstanceDoesNotSurviveASceneLoad) {
    Engine engine;
    engine.RegisterScene("A", [](Engine& e) { AddManager(e, "ManagerA"); });
    engine.RegisterScene("B", [](Engine& e) { AddManager(e, "ManagerB"); });
    engine.RegisterScene("Empty", [](Engine&) {});

    ASSERT_TRUE(engine.LoadSceneNow("A"));
    ASSERT_NE(TestManager::instance(), nullptr);
    EXPECT_EQ(TestManager::instance()->gameObject().name(), "ManagerA");

    // Unlike LoadSceneNow above, this load is checked only after a step, by which time ManagerA
    // must have given way to ManagerB.
    ASSERT_TRUE(engine.LoadScene("B"));
    engine.Step(kDt);
    ASSERT_NE(TestManager::instance(), nullptr);
    EXPECT_EQ(TestManager::instance()->gameObject().name(), "ManagerB");

    ASSERT_TRUE(engine.LoadScene("Empty"));
    engine.Step(kDt);
    EXPECT_EQ(TestManager::instance(), nullptr);
}

TEST(SingletonTest, InstanceFromAnEngineThatIsGoneReadsNull) {
    {
        Engine engine;
        AddManager(engine, "Old");
        ASSERT_NE(TestManager::instance(), nullptr);
    }
    // The first engine ended with the block above, so a null here shows that its registration does
    // not carry over into the next engine.
    Engine engine;
    EXPECT_EQ(TestManager::instance(), nullptr);
    TestManager& fresh = AddManager(engine, "Fresh");
    EXPECT_EQ(TestManager::instance(), &fresh);
}

}  // namespace
