/*
 * Runs scene loads through a real engine and compares the recorded callbacks, in order, with what
 * each load should cause. LoadSceneNow has taken effect when it returns, while LoadScene only
 * files a request that the next Step carries out after its updates. Both report a scene they can't
 * find by returning false. The fixture registers Menu and Game first, so a scene that a test adds
 * itself gets index 2. Take hands over the log and empties it, so each check sees only what
 * happened since the last one; Of and Count leave the log as it is.
 */
#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/core/Ref.h"

namespace platform {
namespace {

// Never finishes by itself, and holds the caller's counter by reference, so the counter must
// outlive the routine. The increment follows the wait, so starting the routine adds nothing and
// each later frame adds one.
Routine CountFrames(int& frames) {
    for (;;) {
        co_await NextFrame();
        ++frames;
    }
}

class EngineSceneTest : public EngineTest {
  protected:
    EngineSceneTest() {
        // Registration order gives the build index: Menu is 0 and Game is 1. Swapping the two
        // calls breaks the index checks below.
        engine.RegisterScene("Menu", [this](Engine& e) { Add(e.CreateObject("menu"), "menu"); });
        engine.RegisterScene("Game", [this](Engine& e) {
            auto& world = Add(e.CreateObject("world"), "world");
            Spawn("hud", &world.gameObject());
        });
        // Subscribed before a test can add its own handler. The line it logs marks where in the
        // callback order the handlers run.
        engine.SubscribeSceneLoaded([this](const std::string& name, int index) {
            log.push_back("loaded:" + name + "/" + std::to_string(index));
        });
    }
};

TEST_F(EngineSceneTest, LoadsByNameAndBuildIndexAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    // No Step has run, so Awake and OnEnable come from the load itself. Start is missing because
    // it waits for the first frame.
    EXPECT_EQ(Take(), (Lines{"menu:Awake", "menu:OnEnable", "loaded:Menu/0"}));
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    auto& witness = Spawn("witness");
    // Outside the scene, the witness lives through the load and can report on the frames on both
    // sides of it.
    engine.DontDestroyOnLoad(witness.gameObject());
    // The menu updates before the witness, so in frame 2 the request is already made when this
    // note is written. "+menu" then proves that the old scene is still there.
    witness.onUpdate = [this](Recorder& self) {
        if (frame() == 2)
            self.Note(engine.activeSceneName() + (engine.FindObject("menu") ? "+menu" : ""));
    };
    Recorder& menu = *engine.FindObject("menu")->GetComponent<Recorder>();
    menu.onUpdate = [this](Recorder&) {
        if (frame() == 2) {
            EXPECT_TRUE(engine.LoadScene("Game"));
        }
    };
    Step();
    Take();

    // The request waits for the end of the frame: the rest of the frame still sees the menu.
    Step();
    // The old scene is taken down completely before the new one is built, and the handler runs
    // last, once every new object is awake and enabled.
    EXPECT_EQ(Take(), (Lines{"menu:Update@2", "witness:Update@2", "witness:Menu+menu",
                             "menu:OnDisable", "menu:OnDestroy", "world:Awake", "world:OnEnable",
                             "hud:Awake", "hud:OnEnable", "loaded:Game/1"}));
    EXPECT_EQ(engine.activeSceneName(), "Game");
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    Step();
    // The new objects start one frame after the load that made them. The witness already started
    // in frame 1, so it only updates, ahead of the newcomers.
    EXPECT_EQ(Take(), (Lines{"world:Start", "hud:Start", "witness:Update@3", "world:Update@3",
                             "hud:Update@3"}));

    ASSERT_TRUE(engine.LoadScene(0));
    Step();
    EXPECT_EQ(Of("menu:"), (Lines{"menu:Awake", "menu:OnEnable"}));
    EXPECT_EQ(Count("world:OnDestroy"), 1u);
    EXPECT_EQ(Count("hud:OnDestroy"), 1u);
    EXPECT_EQ(log.back(), "loaded:Menu/0");
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    EXPECT_EQ(engine.activeSceneIndex(), 0);
}

TEST_F(EngineSceneTest, HandlerSeesTheNewSceneBuiltAndEnabled) {
    bool sawWorld = false;
    engine.SubscribeSceneLoaded([&](const std::string& name, int) {
        if (name != "Game") return;
        GameObject* world = engine.FindObject("world");
        GameObject* hud = engine.FindObject("hud");
        // The null checks come first because the component lookups dereference both pointers. The
        // last condition shows that the old scene is already gone when handlers run.
        sawWorld = world && hud && world->GetComponent<Recorder>()->isActiveAndEnabled() &&
                   hud->GetComponent<Recorder>()->isActiveAndEnabled() &&
                   engine.FindObject("menu") == nullptr;
    });
    engine.LoadSceneNow("Menu");
    engine.LoadScene("Game");
    Step();
    EXPECT_TRUE(sawWorld);
}

TEST_F(EngineSceneTest, UnknownSceneLogsAnErrorAndChangesNothing) {
    engine.LoadSceneNow("Menu");
    Take();
    EXPECT_FALSE(engine.LoadScene("Credits"));
    // With two scenes registered, 2 is the first index past the end and -1 the first before the
    // start.
    EXPECT_FALSE(engine.LoadScene(2));
    EXPECT_FALSE(engine.LoadScene(-1));
    EXPECT_FALSE(engine.LoadSceneNow("Credits"));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("Credits"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find('2'), std::string::npos) << errors[1];
    // No load is pending after the four refusals, so this is simply the menu's first frame.
    Step();
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    EXPECT_EQ(Take(), (Lines{"menu:Start", "menu:Update@1"}));

    // A bad request does not cancel a good one made before it.
    EXPECT_TRUE(engine.LoadScene("Game"));
    EXPECT_FALSE(engine.LoadScene("Credits"));
    Step();
    EXPECT_EQ(engine.activeSceneName(), "Game");
}

TEST_F(EngineSceneTest, SurvivorsKeepTheirStateAndAreNotWokenAgain) {
    engine.RegisterScene("Boot", [this](Engine& e) {
        GameObject& music = e.CreateObject("music");
        // A singleton's usual way to survive: from its own Awake.
        Add(music, "music").onAwake = [&e](Recorder& self) {
            e.DontDestroyOnLoad(self.gameObject());
        };
        // A second component on the kept object, which has to survive along with the one that
        // asked for it.
        Add(music, "mixer");
        Spawn("track", &music);
        // A root of its own, not below music, so it goes with the scene.
        Spawn("splash");
    });
    ASSERT_TRUE(engine.LoadSceneNow("Boot"));
    GameObject& music = *engine.FindObject("music");
    const Ref<Recorder> player = music.GetComponent<Recorder>();
    int ticks = 0;
    player->StartRoutine(CountFrames(ticks));
    Step(2);
    Take();

    ASSERT_TRUE(engine.LoadScene("Game"));
    Step();
    EXPECT_EQ(Count("splash:OnDestroy"), 1u);
    // An Update and nothing else: no OnDisable on leaving the old scene and no second Awake or
    // OnEnable in the new one.
    EXPECT_EQ(Of("music:"), (Lines{"music:Update@3"}));
    EXPECT_EQ(Of("mixer:"), (Lines{"mixer:Update@3"}));
    EXPECT_EQ(Of("track:"), (Lines{"track:Update@3"}));
    ASSERT_TRUE(player);
    EXPECT_EQ(music.componentCount(), 2u);
    ASSERT_EQ(music.childCount(), 1u);
    EXPECT_EQ(music.child(0).GetComponent<Recorder>()->name(), "track");
    EXPECT_EQ(ticks, 3) << "a survivor's routines go on across the load";

    Take();
    ASSERT_TRUE(engine.LoadScene(0));
    Step();
    EXPECT_EQ(Of("music:"), (Lines{"music:Update@4"}));
    EXPECT_EQ(Of("track:"), (Lines{"track:Update@4"}));
    EXPECT_EQ(engine.FindObject("music"), &music);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 4u);  // menu, music, mixer, track
    EXPECT_EQ(ticks, 4);
}

TEST_F(EngineSceneTest, ObjectMovedBetweenSurvivorsAndTheSceneBelongsWhereItWasMoved) {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    GameObject& keeper = engine.CreateObject("keeper");
    engine.DontDestroyOnLoad(keeper);
    // Created below a survivor, track starts among the survivors, and so does the sample under it.
    // The crate and its lid start in the scene.
    GameObject& track = engine.CreateObject("track", &keeper);
    Spawn("sample", &track);
    GameObject& crate = engine.CreateObject("crate");
    Spawn("lid", &crate);

    // Whole subtrees change sides; their descendants then leave for a root of their own.
    track.SetParent(engine.FindObject("menu"));
    crate.SetParent(&keeper);
    // Becoming a root does not change sides again. The sample went from keeper to menu with track,
    // so it stays in the scene; the lid went from the scene to keeper with crate, so it stays with
    // the survivors.
    engine.FindObject("sample")->SetParent(nullptr);
    engine.FindObject("lid")->SetParent(nullptr);
    Take();

    ASSERT_TRUE(engine.LoadScene("Game"));
    Step();
    EXPECT_EQ(Count("sample:OnDestroy"), 1u) << "it went into the scene with its parent";
    EXPECT_EQ(Count("lid:OnDestroy"), 0u) << "it went to the survivors with its parent";
    EXPECT_NE(engine.FindObject("lid"), nullptr);
    EXPECT_EQ(engine.FindObject("sample"), nullptr);
}

TEST_F(EngineSceneTest, ObjectDestroyedWhileItsSceneLoadsNeverStarts) {
    // A second copy of a kept singleton removes itself from Awake; a handler may prune too.
    engine.RegisterScene("Arena", [this](Engine& e) {
        // The callback is set on the Recorder that Add returned, so the test relies on Awake
        // running only after the scene function has gone past this statement.
        Add(e.CreateObject("copy"), "copy").onAwake = [&e](Recorder& self) {
            e.Destroy(self.gameObject());
        };
        Spawn("pruned");
    });
    engine.SubscribeSceneLoaded([this](const std::string& name, int) {
        if (name == "Arena") engine.Destroy(engine.FindObject("pruned"));
    });
    ASSERT_TRUE(engine.LoadScene("Arena"));
    Step();
    for (const char* name : {"copy", "pruned"}) {
        SCOPED_TRACE(name);
        const std::string n(name);
        // Even an object destroyed during the load gets its callbacks in matching pairs, all
        // within this one Step.
        EXPECT_EQ(Of(n + ":"),
                  (Lines{n + ":Awake", n + ":OnEnable", n + ":OnDisable", n + ":OnDestroy"}));
    }
    Step();
    EXPECT_EQ(Of("copy:").size(), 4u) << "no Start or Update";
    EXPECT_EQ(Of("pruned:").size(), 4u) << "no Start or Update";
}

TEST_F(EngineSceneTest, HandlersMayUnsubscribeWhileBeingCalled) {
    int first = 0, second = 0;
    // Declared ahead of the first handler, which captures it by reference and reads it only when
    // called. By then the second subscription has filled it in.
    int secondToken = 0;
    const int firstToken = engine.SubscribeSceneLoaded([&](const std::string&, int) {
        ++first;
        engine.UnsubscribeSceneLoaded(secondToken);
    });
    secondToken = engine.SubscribeSceneLoaded([&](const std::string&, int) { ++second; });
    // Handlers run in subscription order, so the first removes the second within this very pass,
    // and the second must be skipped although the pass had already begun.
    engine.LoadSceneNow("Menu");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    engine.UnsubscribeSceneLoaded(firstToken);
    engine.LoadSceneNow("Game");
    EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace platform
