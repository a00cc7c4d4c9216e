#include "platform/core/Engine.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneChanges.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Trace.h"

namespace platform {

Engine::Engine() : clock_(std::make_unique<ManualClock>()) {
    live_.push_back(this);
    current_ = this;
    Time::Follow(&time_);
    tweens_.MakeCurrent();
    routines_.MakeCurrent();
    components_.reserve(256);
    runState_.reserve(256);
    updaters_.reserve(64);
    destroyQueue_.reserve(32);
}

Engine::~Engine() {
    quitting_ = true;
    // The teardown's handlers reach this engine through the static faces, even when another
    // one is current.
    Engine* const other = current_ != this ? current_ : nullptr;
    current_ = this;
    Time::Follow(&time_);
    tweens_.MakeCurrent();
    routines_.MakeCurrent();
    routines_.StopAll();
    // Scene objects go before the survivors, each root with its disable and destroy calls,
    // so that a component going away can still reach the services it talks to. A destroy
    // handler may make new roots on either side; they go too.
    while (!roots_.empty() || !persistentRoots_.empty())
        DestroyNow(!roots_.empty() ? *roots_.back() : *persistentRoots_.back());
    tweens_.KillAll();
    std::erase(live_, this);
    current_ = other ? other : (live_.empty() ? nullptr : live_.back());
    Time::Follow(current_ ? &current_->time_ : nullptr);
    if (current_) {
        current_->tweens_.MakeCurrent();
        current_->routines_.MakeCurrent();
    }
}

void Engine::Step(float dt) {
    assert(dt >= 0.0f && std::isfinite(dt) && "Need a finite, non-negative frame time");
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;

    // 1. time
    frameTimeChanged_ = dt != time_.unscaledDeltaTime;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(dt);
    ++time_.frameCount;
    clock_->Advance(static_cast<double>(dt));
    tweens_.BeginFrame();
    routines_.SetNow(time_.frameCount, time_.time, time_.unscaledTime);
    if (Trace* t = Trace::Active()) t->SetStamp(time_.frameCount, time_.unscaledTime);

    walkPhase_ = WalkPhase::Before;

    // 2. input
    input_.BeginFrame();

    // 3. start, only while some component waits for it. Components added during the walk
    // wait for the next frame.
    if (startable_ > 0) {
        const int frame = time_.frameCount;
        for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
            Component* c = components_[i];
            if (!c || c->started_ || !c->enabled_ || c->destroyed_ || c->createdFrame_ >= frame ||
                !c->owner_->activeInHierarchy())
                continue;
            c->started_ = true;
            RefreshRunState(*c);
            c->Start();
        }
    }

    // 4. update
    walkPhase_ = WalkPhase::During;
    UpdateWalk();
    walkPhase_ = WalkPhase::After;
    RunFrameHooks();

    // 5. routines
    routines_.Run();

    // 6. tweens and real-time delayed calls
    tweens_.Update(time_.deltaTime, time_.unscaledDeltaTime);
    routines_.ResumeTweenWaiters();

    // 7. end of frame. Destruction goes last so that everything above that destroyed
    // something could still see it for the rest of the frame.
    ProcessDestroyQueue();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        pendingScene_ = -1;
        LoadSceneEntry(index);
    }
    CompactComponents();
    if (updaterHoles_ > 0 && !updatersStale_) {
        std::erase_if(updaters_, [](const Updater& u) { return u.component == nullptr; });
        updaterHoles_ = 0;
    }
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    GameObject& ref = *object;
    Adopt(std::move(object), parent);
    return ref;
}

GameObject& Engine::Instantiate(const Prefab& prefab, GameObject* parent, std::string_view name) {
    std::unique_ptr<GameObject> object(
        new GameObject(*this, name.empty() ? prefab.name() + "(Clone)" : std::string(name)));
    GameObject& ref = *object;
    // Built outside the scene: nothing wakes until the whole tree and its fields exist.
    prefab.Build(ref);
    Adopt(std::move(object), parent);
    return ref;
}

void Engine::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    ++hierarchyVersion_;
    SceneChanges::Note();
    GameObject& ref = *object;
    ref.parent_ = parent;
    if (parent) {
        // The subtree now belongs where its new root does, should a part of it leave later.
        if (ref.persistent_ != parent->persistent_) SetPersistent(ref, parent->persistent_);
        parent->children_.push_back(std::move(object));
    } else {
        ref.attached_ = !buildingScene_;
        (ref.persistent_ ? persistentRoots_ : roots_).push_back(std::move(object));
    }
    ref.RefreshActive();
}

std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
    ++hierarchyVersion_;
    SceneChanges::Note();
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        std::unique_ptr<GameObject> out;
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const auto& p) { return p.get() == &object; });
        if (it != list.end()) {
            out = std::move(*it);
            list.erase(it);
        }
        return out;
    };
    std::unique_ptr<GameObject> out;
    if (object.parent_) {
        out = take(object.parent_->children_);
    } else {
        out = take(roots_);
        if (!out) out = take(persistentRoots_);
    }
    object.parent_ = nullptr;
    object.attached_ = false;
    return out;
}

void Engine::UpdateWalk() {
    // A stale list is made again only after a frame in which nothing joined or left the walk:
    // while components come and go every frame (effects that play and end), the bits serve.
    const bool settled = !walkChanged_;
    walkChanged_ = false;
    if (updatersStale_ && settled) RebuildUpdaters();
    if (updatersStale_) {
        UpdateByBits(0);
        return;
    }
    // An Update may switch any component on or off the walk, or make new ones: entries that
    // left are skipped, and the list is read afresh once it changed.
    const Updater* list = updaters_.data();
    std::size_t count = updaters_.size();
    const std::uint32_t seen = updatersVersion_;
    for (std::size_t k = 0; k < count; ++k) {
        Component* c = list[k].component;
        if (!c) continue;
        const std::size_t order = list[k].order;  // `c` may be gone after its Update
        walkOrder_ = order;
        c->Update();
        if (updatersVersion_ != seen) {
            if (updatersStale_) {
                UpdateByBits(order + 1);
                return;
            }
            list = updaters_.data();
            count = updaters_.size();
        }
    }
}

void Engine::UpdateByBits(std::size_t from) {
    // Both lists may grow during the walk: index them afresh on every step. The bits are read
    // afresh after each call: an Update may switch any of them.
    for (std::size_t i = from; i < components_.size(); ++i) {
        std::size_t word = i >> 6;
        std::uint64_t bits = updateBits_[word] & (~std::uint64_t{0} << (i & 63));
        while (bits == 0 && ++word < updateBits_.size()) bits = updateBits_[word];
        if (bits == 0) break;
        i = (word << 6) + static_cast<std::size_t>(std::countr_zero(bits));
        walkOrder_ = i;
        components_[i]->Update();
    }
}

void Engine::RebuildUpdaters() {
    updaters_.clear();
    for (std::size_t word = 0; word < updateBits_.size(); ++word)
        for (std::uint64_t bits = updateBits_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t i = (word << 6) + static_cast<std::size_t>(std::countr_zero(bits));
            updaters_.push_back({i, components_[i]});
        }
    updaterHoles_ = 0;
    updatersStale_ = false;
}

bool Engine::UpdatePassed(const Component& c) const {
    return walkPhase_ == WalkPhase::After ||
           (walkPhase_ == WalkPhase::During && c.order_ < walkOrder_);
}

void Engine::RegisterComponent(Component& c) {
    c.order_ = components_.size();
    components_.push_back(&c);
    runState_.push_back(0);
    if (updateBits_.size() * 64 < runState_.size()) updateBits_.push_back(0);
    RefreshRunState(c);
}

void Engine::RefreshRunState(Component& c) {
    if (c.order_ >= components_.size() || components_[c.order_] != &c) return;  // forgotten
    const bool live = c.enabled_ && !c.destroyed_ && c.owner_->activeInHierarchy_;
    const std::uint8_t state =
        static_cast<std::uint8_t>((live && c.started_ && c.wantsUpdate_ ? kRunUpdate : 0) |
                                  (live && !c.started_ ? kRunStart : 0));
    std::uint8_t& current = runState_[c.order_];
    const std::uint64_t bit = std::uint64_t{1} << (c.order_ & 63);
    if (state & kRunUpdate)
        updateBits_[c.order_ >> 6] |= bit;
    else
        updateBits_[c.order_ >> 6] &= ~bit;
    if ((current ^ state) & kRunUpdate) {
        walkChanged_ = true;
        if (!updatersStale_) TrackUpdater(c, (state & kRunUpdate) != 0);
    }
    if ((current ^ state) & kRunStart) {
        if (state & kRunStart)
            ++startable_;
        else
            --startable_;
    }
    current = state;
}

void Engine::TrackUpdater(Component& c, bool updates) {
    if (!updates) {
        const auto it =
            std::lower_bound(updaters_.begin(), updaters_.end(), c.order_,
                             [](const Updater& u, std::size_t order) { return u.order < order; });
        assert(it != updaters_.end() && it->component == &c);
        it->component = nullptr;
        ++updaterHoles_;
        return;  // the walk reads the hole as it goes
    }
    ++updatersVersion_;
    if (updaters_.empty() || updaters_.back().order < c.order_)
        updaters_.push_back({c.order_, &c});
    else
        updatersStale_ = true;  // no longer kept: a walk under way reads the bits from here
}

void Engine::Destroy(Object* object) {
    if (!object) return;
    destroyQueue_.push_back(object->Id());
}

void Engine::DestroyChildren(GameObject& parent) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) Destroy(parent.child(i));
}

void Engine::ProcessDestroyQueue() {
    // What goes here leaves the walk in numbers: the list is made again after the compaction
    // at the end of the frame rather than searched for each component.
    if (!destroyQueue_.empty()) {
        updatersStale_ = true;
        ++updatersVersion_;
    }
    // Destroy calls made by OnDestroy handlers join the same pass.
    for (std::size_t k = 0; k < destroyQueue_.size(); ++k) {
        Object* o = Object::Resolve(destroyQueue_[k]);
        if (!o) continue;  // destroyed twice, or gone with its parent
        if (auto* go = dynamic_cast<GameObject*>(o))
            DestroyNow(*go);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentImmediate(*c);
    }
    destroyQueue_.clear();
}

void Engine::CallOnDestroy(GameObject& object) {
    const LifecycleScope scope(*this);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        c.destroyed_ = true;
        RefreshRunState(c);
        routines_.StopOwnedBy(&c);
        if (c.awoken_) c.OnDestroy();
        ForgetComponent(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) CallOnDestroy(*object.children_[i]);
}

void Engine::ForgetComponent(Component& c) {
    // One already marked destroyed has left the walks for good: its state stays empty.
    SceneChanges::Note();
    if (!c.destroyed_) {
        c.destroyed_ = true;
        RefreshRunState(c);
    }
    components_[c.order_] = nullptr;
    ++destroyedComponents_;
}

void Engine::DestroyImmediate(GameObject& object) {
    if (lifecycleDepth_ > 0) {
        Destroy(object);
        return;
    }
    DestroyNow(object);
}

void Engine::DestroyNow(GameObject& object) {
    if (object.destroying_) return;
    // Marks the subtree first so that lookups made by the disable handlers skip it.
    auto mark = [](auto& self, GameObject& o) -> void {
        o.destroying_ = true;
        for (auto& ch : o.children_) self(self, *ch);
    };
    mark(mark, object);
    object.RefreshActive();  // an active subtree goes inactive: disable calls, routines stop
    CallOnDestroy(object);
    std::unique_ptr<GameObject> owned = Detach(object);
    owned.reset();
}

void Engine::DestroyComponentImmediate(Component& c) {
    if (c.destroyed_) return;
    const LifecycleScope scope(*this);
    if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        c.OnDisable();
    }
    c.destroyed_ = true;
    RefreshRunState(c);
    routines_.StopOwnedBy(&c);
    if (c.awoken_) c.OnDestroy();
    ForgetComponent(c);
    ++hierarchyVersion_;
    auto& list = c.owner_->components_;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::CompactComponents() {
    if (destroyedComponents_ == 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        Component* c = components_[r];
        if (!c) continue;
        c->order_ = w;
        runState_[w] = runState_[r];
        components_[w++] = c;
    }
    components_.resize(w);
    runState_.resize(w);
    updateBits_.assign((w + 63) / 64, 0);
    updaters_.clear();
    for (std::size_t i = 0; i < w; ++i)
        if (runState_[i] & kRunUpdate) {
            updateBits_[i >> 6] |= std::uint64_t{1} << (i & 63);
            updaters_.push_back({i, components_[i]});
        }
    updaterHoles_ = 0;
    updatersStale_ = false;
    destroyedComponents_ = 0;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object.parent_ || object.persistent_) return;
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const auto& p) { return p.get() == &object; });
    if (it == roots_.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    SetPersistent(object, true);
    persistentRoots_.push_back(std::move(owned));
}

void Engine::SetPersistent(GameObject& object, bool persistent) {
    object.persistent_ = persistent;
    for (auto& ch : object.children_) SetPersistent(*ch, persistent);
}

GameObject* Engine::FindObject(std::string_view name) const {
    auto search = [&](auto& self, GameObject& o) -> GameObject* {
        if (!o.activeInHierarchy()) return nullptr;
        if (o.name() == name) return &o;
        for (auto& ch : o.children_)
            if (GameObject* g = self(self, *ch)) return g;
        return nullptr;
    };
    for (const auto* roots : {&roots_, &persistentRoots_})
        for (const auto& r : *roots)
            if (GameObject* g = search(search, *r)) return g;
    return nullptr;
}

void Engine::RegisterScene(std::string name, SceneBuilder build) {
    scenes_.push_back({std::move(name), std::move(build)});
}

bool Engine::LoadScene(std::string_view name) {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return LoadScene(static_cast<int>(i));
    Log::Error("Scene '" + std::string(name) + "' is not registered");
    return false;
}

bool Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    pendingScene_ = buildIndex;
    return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) {
            LoadSceneEntry(static_cast<int>(i));
            return true;
        }
    }
    Log::Error("Scene '" + std::string(name) + "' is not registered");
    return false;
}

void Engine::LoadSceneEntry(int index) {
    while (!roots_.empty()) DestroyNow(*roots_.back());
    ProcessDestroyQueue();
    activeScene_ = scenes_[static_cast<std::size_t>(index)].name;
    activeIndex_ = index;
    TraceEvent("scene").Str("name", activeScene_);
    buildingScene_ = true;
    scenes_[static_cast<std::size_t>(index)].build(*this);
    buildingScene_ = false;
    AttachPendingRoots();
    // Handlers may unsubscribe themselves: walk a copy of the tokens.
    const auto handlers = sceneLoaded_;
    for (const auto& [token, handler] : handlers) {
        const bool stillSubscribed =
            std::any_of(sceneLoaded_.begin(), sceneLoaded_.end(),
                        [&, t = token](const auto& h) { return h.first == t; });
        if (stillSubscribed) handler(activeScene_, activeIndex_);
    }
    // Still the end of the frame: what Awake or a handler destroyed must not start next frame.
    ProcessDestroyQueue();
}

void Engine::AttachPendingRoots() {
    // Awake handlers may move roots between the lists (DontDestroyOnLoad): walk a snapshot.
    std::vector<GameObject*> pending;
    for (const auto* roots : {&roots_, &persistentRoots_})
        for (const auto& r : *roots)
            if (!r->attached_) pending.push_back(r.get());
    for (GameObject* r : pending) {
        r->attached_ = true;
        r->RefreshActive();
    }
}

int Engine::SubscribeSceneLoaded(SceneLoadedHandler handler) {
    const int token = nextToken_++;
    sceneLoaded_.emplace_back(token, std::move(handler));
    return token;
}

void Engine::UnsubscribeSceneLoaded(int token) {
    std::erase_if(sceneLoaded_, [&](const auto& h) { return h.first == token; });
}

int Engine::AddFrameHook(FrameHook hook, bool onFrameTimeChange) {
    const int token = nextToken_++;
    // Entries must not move while one of them runs.
    (walkingHooks_ ? addedHooks_ : frameHooks_)
        .push_back({token, time_.frameCount, onFrameTimeChange, std::move(hook)});
    return token;
}

void Engine::RemoveFrameHook(int token) {
    for (auto* list : {&frameHooks_, &addedHooks_})
        for (auto& h : *list)
            if (h.token == token) {
                h.token = 0;
                hooksRemoved_ = true;
            }
}

void Engine::RunFrameHooks() {
    walkingHooks_ = true;
    for (std::size_t i = 0; i < frameHooks_.size(); ++i) {
        const HookEntry& h = frameHooks_[i];
        if (h.token != 0 && h.frame != time_.frameCount &&
            (frameTimeChanged_ || !h.onFrameTimeChange))
            frameHooks_[i].hook();
    }
    walkingHooks_ = false;
    if (hooksRemoved_) {
        std::erase_if(frameHooks_, [](const HookEntry& h) { return h.token == 0; });
        std::erase_if(addedHooks_, [](const HookEntry& h) { return h.token == 0; });
        hooksRemoved_ = false;
    }
    for (auto& h : addedHooks_) frameHooks_.push_back(std::move(h));
    addedHooks_.clear();
}

template <typename F>
void Engine::Broadcast(F&& call) {
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->awoken_ && !c->destroyed_ && c->owner_->activeInHierarchy()) call(*c);
    }
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    TraceEvent("app").Str("state", paused ? "pause" : "resume");
    // Going to the background may be the last chance to write: the OS can end the process.
    if (paused)
        if (SettingsStore* s = SettingsStore::Current()) s->Save();
    Broadcast([&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::Quit() {
    TraceEvent("app").Str("state", "quit");
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
    if (SettingsStore* s = SettingsStore::Current()) s->Save();
}

}  // namespace platform
