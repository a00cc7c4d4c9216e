/*
 * Checks that the scene change counter moves for a list of changes to objects, components and
 * views. One scene is built, then the cases run on it in order, each comparing the counter before
 * and after its change. The order matters: a case starts from the state the earlier ones left, as
 * when a parent is switched on after being switched off.
 */
#include "platform/core/SceneChanges.h"

#include <functional>

#include "platform/core/EngineFixture.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIView.h"

namespace platform {
namespace {

class SceneChangesTest : public EngineTest {};

class Part : public Component {};

// What acts only when the count moves would miss any of these if it stood still.
TEST_F(SceneChangesTest, EveryChangeOfWhatTheSceneHoldsOrShowsMovesTheCount) {
    GameObject& root = engine.CreateObject("root");
    GameObject& child = engine.CreateObject("child", &root);
    GameObject& other = engine.CreateObject("other");
    Part& part = child.AddComponent<Part>();
    UIView& view = engine.CreateObject("view").AddComponent<UIView>();
    // A fade that takes time makes its start and its end two separate changes, tested one by one
    // below.
    view.SetShowDuration(0.25f);
    Step();
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"an object switched off", [&] { child.SetActive(false); }},
        {"an inactive object switched on", [&] { child.SetActive(true); }},
        {"a parent switched off", [&] { root.SetActive(false); }},
        {"a parent switched on", [&] { root.SetActive(true); }},
        {"an object moved", [&] { child.SetParent(&other); }},
        {"a component added", [&] { other.AddComponent<Part>(); }},
        {"a component switched off", [&] { part.SetEnabled(false); }},
        {"a component destroyed",
         [&] {
             // The destroy is deferred, so a frame has to pass before the component is gone.
             engine.Destroy(part);
             Step();
         }},
        {"a view starts to fade out", [&] { view.Hide(); }},
        {"a view faded out", [&] { Step(30); }},
        {"a view starts to fade in", [&] { view.Show(); }},
        {"a view faded in", [&] { Step(30); }},
        {"a view switched off", [&] { view.gameObject().SetActive(false); }},
        {"a switched-off view put away", [&] { view.StartHidden(); }},
        {"an object destroyed", [&] { engine.DestroyImmediate(other); }},
        {"an object made", [&] { engine.CreateObject("new"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = SceneChanges::count();
        c.change();
        // Tests for a difference and not for +1, because one change may move the count several
        // times.
        EXPECT_NE(SceneChanges::count(), before);
    }
}

}  // namespace
}  // namespace platform
