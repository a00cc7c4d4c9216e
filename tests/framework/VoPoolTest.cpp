/*
 * Checks the object pool and the loader that can fill it over several frames. A test registers the
 * Spark prefab, takes copies with GetNew, gives them back through their VoPoolObject or by name,
 * and reads the order of events from the log that every Spark shares. The free and active lists
 * are checked beside the log, since their order decides which copy is handed out or recycled next.
 * A list must be registered before List() is used, and a staged one stays empty until its loader
 * is started.
 */
#include "framework/VoPool.h"

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/VoObject.h"
#include "framework/VoPoolObject.h"
#include "platform/core/GameObject.h"

namespace Vo {
namespace {

// A pooled effect that logs its hooks and can run a flash.
class Spark : public VoObject {
  public:
    using VoObject::AddFlash;
    void On() { Note("on"); }
    void Off() { Note("off"); }

  protected:
    // The line is logged before the base call, so it comes ahead of anything the base logs through
    // callbacks; the same holds for OnDeactivate.
    void OnActivate() override {
        Note("activate");
        VoObject::OnActivate();
    }
    void OnDeactivate() override {
        Note("deactivate");
        VoObject::OnDeactivate();
    }

  private:
    void Note(const char* what) { log()->push_back(gameObject().name() + ":" + what); }
    static Lines* log() { return current; }

  public:
    // Static because the pool creates the copies itself, leaving the tests no moment to hand each
    // one a log before its first hook.
    static inline Lines* current = nullptr;
};

class VoPoolTest : public FrameworkTest {
  protected:
    VoPoolTest() : spark("Spark", [](platform::GameObject& root) { root.AddComponent<Spark>(); }) {
        // Must be set before a copy is activated, since Note writes through this pointer
        // unchecked.
        Spark::current = &log;
        VoPool::Singleton().Clear();
    }
    ~VoPoolTest() override { Spark::current = nullptr; }

    // With perFrame 0 the list is filled at once and the result is null; a positive value returns
    // a loader that the caller has to start. The pool gets the prefab's address, and the fixture
    // member keeps it valid through the test body.
    std::shared_ptr<VoLoader> Register(int amount, bool hard, int perFrame = 0) {
        return VoPool::Singleton().AddPoolList({&spark, amount, hard, perFrame});
    }
    VoPoolList& List() { return *VoPool::Singleton().List("Spark"); }
    // Accepts null, so a failed GetNew shows up as a wrong name and not as a crash.
    static std::string Name(platform::GameObject* o) { return o ? o->name() : "none"; }

    platform::Prefab spark;
};

TEST_F(VoPoolTest, ASoftCappedListGrowsWhenItRunsDry) {
    EXPECT_EQ(Register(2, false), nullptr);
    EXPECT_EQ(List().Holder()->name(), "Spark Pool");
    EXPECT_EQ(List().Holder()->parent(), VoPool::Singleton().Holder());
    EXPECT_EQ(VoPool::Singleton().Holder()->name(), "Pool Holder");
    EXPECT_EQ(List().FreeObjects().size(), 2u);
    const std::string a = Name(VoPool::GetNew("Spark"));
    const std::string b = Name(VoPool::GetNew("Spark"));
    // Both prepared copies are out, so this request creates a third, numbered on from the first
    // two. The typed form finds the list by the component type's name, which here equals the
    // prefab's name.
    Spark* c = VoPool::GetNew<Spark>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a, "Spark 0");
    EXPECT_EQ(b, "Spark 1");
    EXPECT_EQ(c->gameObject().name(), "Spark 2");
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_TRUE(List().FreeObjects().empty());
    EXPECT_EQ(List().ActiveObjects().size(), 3u);
    EXPECT_EQ(Take(), (Lines{"Spark 0:activate", "Spark 1:activate", "Spark 2:activate"}));
    EXPECT_EQ(VoPool::GetNew("Nothing"), nullptr);
}

TEST_F(VoPoolTest, AHardCappedListRecyclesItsOldest) {
    Register(2, true);
    platform::GameObject* first = VoPool::GetNew("Spark");
    platform::GameObject* second = VoPool::GetNew("Spark");
    Take();
    // Nothing is free and the cap is hard, so the longest active copy is deactivated and handed
    // out again. It moves to the back of the active list, which leaves the second copy as the next
    // to be recycled.
    EXPECT_EQ(VoPool::GetNew("Spark"), first);
    EXPECT_EQ(Take(), (Lines{"Spark 0:deactivate", "Spark 0:activate"}));
    EXPECT_EQ(List().ActiveObjects()[0].Get(), second->GetComponent<VoPoolObject>());
    EXPECT_TRUE(first->GetComponent<VoPoolObject>()->IsActive());
}

TEST_F(VoPoolTest, GivingBackOnceAndByName) {
    Register(3, false);
    platform::GameObject* a = VoPool::GetNew("Spark");
    VoPool::GetNew("Spark");
    platform::GameObject* c = VoPool::GetNew("Spark");
    Take();
    a->GetComponent<VoPoolObject>()->Deactivate();
    a->GetComponent<VoPoolObject>()->Deactivate();  // already free: nothing
    EXPECT_EQ(Take(), (Lines{"Spark 0:deactivate"}));
    EXPECT_FALSE(a->activeSelf());

    VoPool::GetNew("Spark");  // takes a back; no copy is free now
    // The active order is now 1, 2, 0, since the first copy was taken again last. Giving back from
    // the end leaves the free list as 0, 2, 1, so copy 0 is handed out next. When it is returned
    // the list reads 2, 1, 0, which is why copy 2 follows.
    VoPool::Singleton().Deactivate("Spark");
    VoPool::Singleton().Deactivate("Nothing");
    EXPECT_TRUE(List().ActiveObjects().empty());
    // Given back last to first: the copy activated last is handed out first.
    Take();
    EXPECT_EQ(VoPool::GetNew("Spark"), a);
    VoPool::Singleton().Deactivate<Spark>();  // by the component type's name
    EXPECT_TRUE(List().ActiveObjects().empty());
    EXPECT_EQ(VoPool::GetNew("Spark"), c);  // the free list is first in, first out

    VoPool::Singleton().Clear();
    EXPECT_EQ(VoPool::GetNew("Spark"), nullptr);
    // Null is also what a successful immediate fill returns, so the result does not tell an
    // accepted registration from a refused one.
    EXPECT_EQ(VoPool::Singleton().AddPoolList({&spark, 1, false, 0}), nullptr);
    EXPECT_EQ(VoPool::Singleton().AddPoolList({&spark, 1, false, 0}), nullptr);
    EXPECT_NE(VoPool::GetNew("Spark"), nullptr);  // the second registration was refused
}

// A copy moved elsewhere while out goes back under its holder where it stands in the world.
TEST_F(VoPoolTest, AMovedCopyReturnsUnderItsHolderInPlace) {
    Register(1, false);
    List().Holder()->transform().localPosition = {0, 5, 0};
    platform::GameObject& stage = engine.CreateObject("stage");
    stage.transform().localPosition = {10, 0, 0};
    platform::GameObject* copy = VoPool::GetNew("Spark");
    copy->SetParent(&stage);
    copy->transform().localPosition = {1, 2, 3};  // (11, 2, 3) in the world
    copy->GetComponent<VoPoolObject>()->Deactivate();
    EXPECT_EQ(copy->parent(), List().Holder());
    // The world position (11, 2, 3) is kept, so the holder's offset (0, 5, 0) is taken off: 2 - 5
    // = -3 in y.
    EXPECT_EQ(copy->transform().localPosition, (platform::Vec3{11, -3, 3}));
}

TEST_F(VoPoolTest, AFlashGivenBackWithItsCopy) {
    Register(1, false);
    Spark* s = VoPool::GetNew<Spark>();
    s->AddFlash(VoidDelegate::Bind<&Spark::On>(*s), VoidDelegate::Bind<&Spark::Off>(*s), 1.0f, 0,
                VoidDelegate());
    // Drops the "activate" and "on" lines, so the next check sees just what giving the copy back
    // causes.
    Take();
    s->gameObject().GetComponent<VoPoolObject>()->Deactivate();
    // The flash is cut short: its off callback still runs, after the hook's own line, and no flash
    // is left in VoTime to call into a pooled copy.
    EXPECT_EQ(Take(), (Lines{"Spark 0:deactivate", "Spark 0:off"}));
    EXPECT_EQ(VoTime::Singleton().FlashCount(), 0u);
}

TEST_F(VoPoolTest, AStagedListFillsThreeThreeThreeOne) {
    std::shared_ptr<VoLoader> loader = Register(10, false, 3);
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(List().FreeObjects().empty());  // not started yet
    loader->Start();
    std::vector<std::size_t> counts;
    std::vector<float> progress;
    Step();  // the timer joins
    for (int i = 0; i < 5; ++i) {
        Step();
        counts.push_back(List().FreeObjects().size());
        progress.push_back(loader->Progress());
    }
    // Ten copies at three a step need four steps, the last adding one; the fifth shows that
    // filling stops there. Progress counts copies and not steps, so the first step gives 3 / 10 =
    // 0.3, where counting steps would give 0.25.
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 6, 9, 10, 10}));
    EXPECT_FLOAT_EQ(progress[0], 0.3f);
    EXPECT_FLOAT_EQ(progress[1], 0.6f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    EXPECT_EQ(progress[3], 1.0f);
}

// Not an engine object, so the delegate holds its address; it has to outlive the loader's calls.
struct Orders {
    std::vector<int> seen;
    void Take(int order) { seen.push_back(order); }
};

TEST_F(VoPoolTest, ALoaderWithTheIntegerCallbackSeesEveryOrderOnce) {
    Orders orders;
    VoLoader loader;
    // Five orders at two a step run as 0 1, then 2 3, then 4 alone; the short last step must not
    // go past the total.
    loader.Set(0.1f, 2, 5, IntDelegate::Bind<&Orders::Take>(orders));
    loader.Start();
    Step(60);
    EXPECT_EQ(orders.seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(loader.Progress(), 1.0f);
    loader.Start();  // again, from step 0
    EXPECT_EQ(loader.Progress(), 0.0f);
    Step(60);
    EXPECT_EQ(orders.seen.size(), 10u);

    VoLoader empty;  // nothing to do: no endless ticking
    empty.Set(0.0f, 1, 0, IntDelegate::Bind<&Orders::Take>(orders));
    empty.Start();
    Step(3);
    EXPECT_EQ(orders.seen.size(), 10u);
    // With a total of 0 the loader reports itself complete and the callback is not called, so the
    // count stays at 10.
    EXPECT_EQ(empty.Progress(), 1.0f);
}

}  // namespace
}  // namespace Vo
