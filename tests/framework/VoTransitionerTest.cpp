/*
 * Runs scene changes through VoCore::FadeToScene and checks when the cover closes, the scene
 * switches and the cover opens again. The fixture registers a prefab that builds
 * LoggingTransitioner, which logs each stage with its frame, and three scenes whose VoAppStart
 * brings the transitioner up. A test therefore calls Start() with a scene before it asks for
 * Transitioner(). Further tests cover which timers outlive a switch and how loaders keep the scene
 * covered until their work is done.
 */
#include "framework/VoTransitioner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "FrameworkFixture.h"
#include "framework/VoAppStart.h"
#include "framework/VoTime.h"
#include "platform/core/GameObject.h"

namespace Vo {
namespace {

// Logs its stages with the frame, and how far the cover is at each Render.
class LoggingTransitioner : public VoTransitioner {
  public:
    // Static because the prefab's builder creates the component and has no log to pass in. It
    // outlives a test, so the fixture sets it and puts it back to null, which Note() checks.
    static inline Lines* log = nullptr;
    int renders = 0;
    int loadUpdates = 0;
    using VoTransitioner::LoadProgress;

  protected:
    void OnFadedIn() override {
        Note("faded in");
        VoTransitioner::OnFadedIn();
    }
    void OnFadedOut() override {
        Note("faded out");
        VoTransitioner::OnFadedOut();
    }
    void LoaderIn() override {
        Note("loader in");
        VoTransitioner::LoaderIn();
    }
    void LoaderOut() override {
        Note("loader out");
        VoTransitioner::LoaderOut();
    }
    void OnLoadUpdate() override { ++loadUpdates; }
    void Render() override { ++renders; }

  private:
    void Note(const std::string& what) {
        if (log) log->push_back(AtFrame(what));
    }
};

// These lines carry no frame number, so a test can search for them by exact text.
struct Timers {
    Lines* log;
    void Game() { log->push_back("game"); }
    void System() { log->push_back("system"); }
};

class Spark : public platform::Component {};

class VoTransitionerTest : public FrameworkTest {
  protected:
    VoTransitionerTest()
        : spark("Spark", [](platform::GameObject& root) { root.AddComponent<Spark>(); }) {
        LoggingTransitioner::log = &log;
        engine.resources().AddPrefab(platform::Prefab(
            "VoTransitioner",
            [](platform::GameObject& root) { root.AddComponent<LoggingTransitioner>(); }));
        // The builder reads pools when a scene is loaded, not when it is registered, so a test can
        // still fill pools before it calls Start().
        for (const char* name : {"A", "B", "C"})
            engine.RegisterScene(name, [this, name](platform::Engine& e) {
                platform::GameObject& o = e.CreateObject(std::string("start ") + name);
                auto& start = o.AddComponent<VoAppStart>();
                start.debugMode = false;
                start.poolObjects = pools;
            });
    }
    ~VoTransitionerTest() override { LoggingTransitioner::log = nullptr; }

    LoggingTransitioner& Transitioner() {
        // The cast holds because the registered prefab builds a LoggingTransitioner. Before
        // VoAppStart has started there is no transitioner to refer to.
        return *static_cast<LoggingTransitioner*>(VoCore::Singleton().Transitioner());
    }
    void Start(const char* scene) {
        engine.LoadSceneNow(scene);
        Step();  // VoAppStart starts
    }

    platform::Prefab spark;
    std::vector<VoPool::PoolEntry> pools;
};

TEST_F(VoTransitionerTest, AChangeFadesThirtyFramesEachWayAroundTheSwitch) {
    Start("A");
    LoggingTransitioner& t = Transitioner();
    EXPECT_EQ(t.gameObject().name(), "Transitioner");
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_EQ(t.fadeState, VoTransitioner::FadeType::In);

    const int start = frame();
    // Scenes are numbered from 0 in the order the fixture registers them, so 2 is C. A change by
    // number has no scene name to log, hence the bare line at the end.
    VoCore::Singleton().FadeToScene(2);
    EXPECT_TRUE(t.gameObject().activeSelf());
    EXPECT_EQ(t.fadeState, VoTransitioner::FadeType::Transition);
    // The fade-in ends 63 frames after the call, so the last two frames leave room for a stray
    // extra stage or Render to show.
    Step(1 + 30 + 2 + 30 + 2);
    // Run is walked from the frame after the call: 30 fading frames, the switch at the end of
    // the 30th, then CheckForLoad within two frames, then 30 frames back.
    const int out = start + 31, in = out + 2 + 30;
    EXPECT_EQ(Take(),
              (Lines{"faded out@" + std::to_string(out), "faded in@" + std::to_string(in)}));
    EXPECT_EQ(engine.activeSceneName(), "C");
    EXPECT_EQ(t.renders, 1 + 60);  // SetToIn when it was made, then one per fading frame
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_EQ(t.fadeState, VoTransitioner::FadeType::In);
    EXPECT_EQ(t.FadeProgress(), 0.0f);
    EXPECT_EQ(Logged(), (Lines{"Scene Switch: "}));
}

TEST_F(VoTransitionerTest, ByNameLogsTheOrderAndACoveredSceneSwitchesAtOnce) {
    Start("A");
    LoggingTransitioner& t = Transitioner();
    t.SetToOut();
    EXPECT_EQ(t.fadeState, VoTransitioner::FadeType::Out);
    const int start = frame();
    VoCore::Singleton().FadeToScene(std::string("B"));
    // The call's first walk comes two frames later. With the cover already closed it switches
    // there, instead of after thirty fading frames at start + 31.
    Step(2);
    EXPECT_EQ(Take().front(), "faded out@" + std::to_string(start + 2));
    EXPECT_EQ(Logged(), (Lines{"Fade Order B", "Scene Switch: B"}));
    EXPECT_EQ(engine.activeSceneName(), "B");
}

TEST_F(VoTransitionerTest, GameTimersGoAndSystemTimersStayAcrossASwitch) {
    Start("A");
    Timers timers{&log};
    VoTime::Add(VoidDelegate::Bind<&Timers::Game>(timers), 0.0f, 0);
    VoTime::Add(VoTime::TimeSpaceType::System, VoidDelegate::Bind<&Timers::System>(timers), 0.0f,
                0);
    VoCore::Singleton().FadeToScene(1);
    Step(40);
    const Lines seen = Take();
    const auto faded = std::find_if(
        seen.begin(), seen.end(), [](const std::string& s) { return s.starts_with("faded out"); });
    ASSERT_NE(faded, seen.end());
    // The search ends at faded and returns it when nothing is found, so inequality means that a
    // game line came before the switch.
    EXPECT_NE(std::find(seen.begin(), faded, "game"), faded);  // ran before the switch
    EXPECT_EQ(std::find(faded, seen.end(), "game"), seen.end());
    EXPECT_NE(std::find(faded, seen.end(), "system"), seen.end());
    EXPECT_EQ(seen.back(), "system");
}

TEST_F(VoTransitionerTest, LoadersHoldTheCover) {
    // Ten Sparks, built in stages of 3: the second scene below shows 3 of them just after the
    // switch and all 10 once loading has ended.
    pools = {{&spark, 10, false, 3}};
    Start("A");  // the first scene of the process, with a staged pool
    LoggingTransitioner& t = Transitioner();
    EXPECT_EQ(t.fadeState, VoTransitioner::FadeType::Out);
    EXPECT_TRUE(t.gameObject().activeSelf());
    EXPECT_EQ(t.FadeProgress(), 1.0f);
    Step(10);
    EXPECT_EQ(VoPool::Singleton().List("Spark")->FreeObjects().size(), 10u);
    Step(40);
    Lines seen = Take();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(seen[0].starts_with("loader in"));
    EXPECT_TRUE(seen[1].starts_with("loader out"));
    EXPECT_TRUE(seen[2].starts_with("faded in"));
    EXPECT_GT(t.loadUpdates, 0);
    EXPECT_FALSE(t.gameObject().activeSelf());

    // A second scene through a fade: no second debug set-up, and no SetToOut of its own.
    VoDebug::SetIsActive(true);  // a second set-up would put the scene's false back
    VoCore::Singleton().FadeToScene(std::string("B"));
    Step(31);
    EXPECT_EQ(t.fadeState, VoTransitioner::FadeType::Out);
    Step(2);
    EXPECT_TRUE(VoDebug::IsActive());
    // Down from 10 to 3, so the second scene fills its pool anew.
    EXPECT_EQ(VoPool::Singleton().List("Spark")->FreeObjects().size(), 3u);
    // SetToIn when made, SetToOut at the first start-up, the fade-in, the fade-out; no second
    // SetToOut from the second start-up.
    EXPECT_EQ(t.renders, 1 + 1 + 30 + 30);
    Step(60);
    EXPECT_EQ(t.fadeState, VoTransitioner::FadeType::In);
    EXPECT_EQ(VoPool::Singleton().List("Spark")->FreeObjects().size(), 10u);
}

TEST_F(VoTransitionerTest, TheMeanProgressOfTheLoaders) {
    Start("A");
    LoggingTransitioner& t = Transitioner();
    // Without loaders the progress counts as complete.
    EXPECT_EQ(t.LoadProgress(), 1.0f);
    struct Work {
        void Do() {}
    } work;
    auto done = std::make_shared<VoLoader>();
    done->Set(0.0f, 1, 1, VoidDelegate::Bind<&Work::Do>(work));
    auto part = std::make_shared<VoLoader>();
    part->Set(0.0f, 2, 5, VoidDelegate::Bind<&Work::Do>(work));
    t.AddLoader(done);
    t.AddLoader(part);
    done->Start();
    part->Start();
    Step(2);
    // The first loader is finished and gives 1, the second has done 2 of 5 and gives 0.4, so the
    // mean is 1.4 / 2 = 0.7.
    EXPECT_FLOAT_EQ(t.LoadProgress(), 0.7f);
}

TEST_F(VoTransitionerTest, VoCoreWithoutATransitionerIgnoresChanges) {
    engine.LoadSceneNow("A");  // not started: no transitioner yet
    VoCore::Singleton().FadeToScene(1);
    // Longer than the 31 frames a change needs to reach its switch. VoAppStart gets to start in
    // this time, so the test also shows that the early request is dropped and not kept for later.
    Step(40);
    EXPECT_EQ(engine.activeSceneName(), "A");
}

}  // namespace
}  // namespace Vo
