// The runtime: owns the scene tree, runs the frame order and the lookups.
//
// Engine::Step(dt) runs one frame, always in this order:
//   1. time advances (deltaTime = dt * timeScale), the wall clock moves with unscaled time;
//   2. queued input becomes current;
//   3. Start() for every enabled component on an active object not started yet and created
//      before this frame, in creation order;
//   4. Update() for every started, enabled component on an active object, in creation order;
//      then the frame hooks (per-frame services such as the framework clock), in the order
//      they were added;
//   5. routines whose wait is over resume;
//   6. tweens and real-time delayed calls advance (a tween made during a frame first moves
//      in the next one); routines waiting on a tween that just ended resume;
//   7. end of frame: objects passed to Destroy are destroyed; a requested scene load
//      replaces the current scene, then the scene-loaded handlers run, then what the new
//      scene's Awake or those handlers destroyed goes too.
// One engine is current per process; the static faces (Time, Input, tweens, routines) reach
// it through Engine::Current().
//
// The rules that follow from the frame order:
// - A component created during a frame is woken (Awake, OnEnable) at once if its object is
//   active; it starts and first updates in the next frame. Templates and scenes are built
//   outside the scene tree, so Awake sees every field the builder set.
// - Destroy takes effect at the end of the frame; a Ref<T> reads null from then on, also for
//   objects that went with an unloaded scene. DestroyImmediate acts at once, except from inside
//   an Awake, OnEnable, OnDisable or OnDestroy (anywhere), where it is deferred to the end of
//   the frame like Destroy. Dereferencing a null or destroyed Ref<T> stops a debug build with
//   "Ref<TYPE> dereferenced while null" (or "after its object was destroyed").
// - A routine runs synchronously up to its first suspension, belongs to the component that
//   started it and stops for good when that component's object goes inactive or away. Awaiting
//   another routine resumes in the routine pass: of the frame the routine ends in, or of the
//   next frame when it ended after that pass or was stopped (Stop, StopAllRoutines, its object
//   switched off or destroyed); never inside the call that stopped it. Awaiting a tween resumes
//   right after the tween pass of the frame it ends; time waits end in the first frame whose
//   clock reaches them.
// - A tween or delayed call made during a frame first advances in the next one, so durations
//   count from the frame that made them (a torch switched on by a shot goes off 0.15 s later,
//   in real time, whatever the time scale).
// - Sums of 32-bit frame times land a hair short of round numbers; every wait, delay and tween
//   end accepts 1e-5 s of slack, or 2^-23 of its length when that is more (a day-long delay at
//   0.02 s frames), and a tween or delayed call never more than half a frame; so a 1 s wait at
//   1/60 s frames is exactly 60 frames and a 3,600 s tween 216,000. Tweens and delayed calls
//   count their time in double precision, as waits do.
// - One engine is current: the newest one still alive, whatever order engines go in; an
//   engine's teardown runs against itself. Time::SetTimeScale refuses NaN and infinities with a
//   logged error and keeps the scale it had.
// - Steady frames allocate nothing: routine frames and tweens come from pools, callbacks are
//   stored in place (platform::InplaceFunction), the frame walks flat arrays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Input.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/TweenEngine.h"
#include "platform/core/WallClock.h"

namespace platform {

class Engine {
  public:
    using SceneBuilder = std::function<void(Engine&)>;
    using SceneLoadedHandler = std::function<void(const std::string& name, int buildIndex)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest engine still alive, whatever order engines are destroyed in.
    static Engine* Current() { return current_; }

    void Step(float dt);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    InputState& input() { return input_; }
    TweenEngine& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }
    Resources& resources() { return resources_; }
    WallClock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<WallClock> clock) { clock_ = std::move(clock); }

    // Objects. New roots go into the current scene.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of a template under `parent` (a scene root when null), named "<prefab>(Clone)"
    // unless a name is given.
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr,
                            std::string_view name = {});
    // Takes effect at the end of the frame; a GameObject goes with its subtree.
    void Destroy(Object* object);
    void Destroy(Object& object) { Destroy(&object); }
    // Every child of `parent`, at the end of the frame.
    void DestroyChildren(GameObject& parent);
    // At once, with the disable and destroy calls. For teardown and tests. Called while any
    // Awake, OnEnable, OnDisable or OnDestroy is running, it is deferred to the end of the
    // frame like Destroy: the object's own lifecycle walk is still on the stack.
    void DestroyImmediate(GameObject& object);
    // The root object (and its subtree) survives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Scenes, by name and by build index (the order of registration).
    void RegisterScene(std::string name, SceneBuilder build);
    bool LoadScene(std::string_view name);  // at the end of the frame
    bool LoadScene(int buildIndex);
    bool LoadSceneNow(std::string_view name);  // at once: starting the first scene
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const { return activeIndex_; }
    int SubscribeSceneLoaded(SceneLoadedHandler handler);
    void UnsubscribeSceneLoaded(int token);

    // Per-frame services, run right after the Update pass. A hook added during a frame (in a
    // Start, an Update, another hook or later) first runs in the next frame, as a component
    // made in a frame is first updated in the next; one removed during the walk does not run
    // again. One added with `onFrameTimeChange` runs, in its place among them, only in a frame
    // whose unscaled frame time differs from the frame before's (the first frame's from 0).
    using FrameHook = InplaceFunction<void()>;
    int AddFrameHook(FrameHook hook, bool onFrameTimeChange = false);
    void RemoveFrameHook(int token);

    // Whether this frame's update walk has gone past `c`'s place in it: `c`, were it on the
    // walk, would have had this frame's Update by now. True between frames. For what advances
    // with frame time only when read, to read as it would had it updated in its place.
    bool UpdatePassed(const Component& c) const;

    // The app going to the background and back, and quitting.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    void Quit();

    // Lookups over the loaded scenes, current scene first, in hierarchy order.
    template <typename T>
    T* FindFirstObjectOfType() const {
        for (const auto* roots : {&roots_, &persistentRoots_})
            for (const auto& r : *roots)
                if (T* t = r->template GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto* roots : {&roots_, &persistentRoots_})
            for (const auto& r : *roots) r->template GetComponentsInChildren<T>(out, false);
        return out;
    }
    GameObject* FindObject(std::string_view name) const;  // an active object by name

    // Moves whenever an object is placed under another or taken out, or a component is added
    // to an object or removed from it: what a walk of a subtree found is still what it would
    // find while this stays the same (whether the objects are active is not covered).
    std::uint32_t hierarchyVersion() const { return hierarchyVersion_; }

    std::size_t rootCount() const { return roots_.size() + persistentRoots_.size(); }
    GameObject& root(std::size_t i) const {
        return i < roots_.size() ? *roots_[i] : *persistentRoots_[i - roots_.size()];
    }

  private:
    friend class GameObject;
    friend class Component;

    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };

    // Held around every lifecycle call: a DestroyImmediate made inside one is deferred.
    class LifecycleScope {
      public:
        explicit LifecycleScope(Engine& e) : engine_(e) { ++engine_.lifecycleDepth_; }
        ~LifecycleScope() { --engine_.lifecycleDepth_; }
        LifecycleScope(const LifecycleScope&) = delete;
        LifecycleScope& operator=(const LifecycleScope&) = delete;

      private:
        Engine& engine_;
    };

    void DestroyNow(GameObject& object);
    void RegisterComponent(Component& c);
    // Recomputes what the frame walks do with `c`; called whenever one of its inputs (started,
    // enabled, destroyed, its object's activeInHierarchy, wantsUpdate) changes.
    void RefreshRunState(Component& c);
    void ProcessDestroyQueue();
    void DestroyComponentImmediate(Component& c);
    void ForgetComponent(Component& c);  // off the frame walks for good
    void CallOnDestroy(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void Adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    void LoadSceneEntry(int index);
    void AttachPendingRoots();
    void CompactComponents();
    static void SetPersistent(GameObject& object, bool persistent);
    template <typename F>
    void Broadcast(F&& call);

    static inline Engine* current_ = nullptr;
    static inline std::vector<Engine*> live_;  // creation order
    int lifecycleDepth_ = 0;

    TimeState time_;
    InputState input_;
    TweenEngine tweens_;
    RoutineScheduler routines_;
    Resources resources_;
    std::unique_ptr<WallClock> clock_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> persistentRoots_;
    std::uint32_t hierarchyVersion_ = 0;
    std::vector<Component*> components_;  // creation order; null where one was destroyed
    // Beside each entry of components_: what the start and update walks do with it, so that
    // the walks read one byte per component and touch only the ones they call.
    static constexpr std::uint8_t kRunUpdate = 1;  // started, enabled, active, wants Update
    static constexpr std::uint8_t kRunStart = 2;   // enabled and active, not started yet
    std::vector<std::uint8_t> runState_;
    // Bit i: runState_[i] has kRunUpdate.
    std::vector<std::uint64_t> updateBits_;
    // The components with kRunUpdate, in creation order, which is all the update walk reads.
    // One that starts updating after the last entry is appended; one that stops leaves a hole
    // until the end of the frame (its order stays, so the list stays sorted for the search
    // that finds it). One that starts updating out of order (an older component enabled
    // again) makes the list stale: a walk under way goes on over the bits, and the list is
    // made again from them before the next.
    struct Updater {
        std::size_t order;
        Component* component;  // null once it stopped updating
    };
    std::vector<Updater> updaters_;
    std::size_t updaterHoles_ = 0;
    bool updatersStale_ = false;
    // Where the update walk is: before it (the time, input and start steps), at the component
    // of creation order walkOrder_, or past it.
    enum class WalkPhase : std::uint8_t { Before, During, After };
    WalkPhase walkPhase_ = WalkPhase::After;
    std::size_t walkOrder_ = 0;
    std::uint32_t updatersVersion_ = 0;  // moves when an entry is added or the list goes stale
    bool walkChanged_ = false;           // a component joined or left the walk since the last walk
    void UpdateWalk();
    void TrackUpdater(Component& c, bool updates);
    void RebuildUpdaters();
    void UpdateByBits(std::size_t from);
    std::size_t startable_ = 0;  // entries with kRunStart: 0 skips the start walk
    std::size_t destroyedComponents_ = 0;
    std::vector<ObjectId> destroyQueue_;

    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    int activeIndex_ = -1;
    int pendingScene_ = -1;
    bool buildingScene_ = false;
    std::vector<std::pair<int, SceneLoadedHandler>> sceneLoaded_;
    struct HookEntry {
        int token = 0;  // 0 once removed
        int frame = 0;  // the frame it was added in: it runs from the next one on
        bool onFrameTimeChange = false;
        FrameHook hook;
    };
    std::vector<HookEntry> frameHooks_;
    std::vector<HookEntry> addedHooks_;  // added while the hooks were being walked
    bool walkingHooks_ = false;
    bool hooksRemoved_ = false;
    bool frameTimeChanged_ = false;  // this frame's unscaled frame time is not the last one's
    void RunFrameHooks();
    int nextToken_ = 1;
    bool paused_ = false;
    bool quitting_ = false;
};

}  // namespace platform
