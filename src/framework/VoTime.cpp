#include "framework/VoTime.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/Engine.h"
#include "platform/core/PersistentObject.h"
#include "platform/core/Time.h"

namespace Vo {

// ---- TimeSpace

void VoTime::TimeSpace::Update(float dt) {
    if (currentScale != targetScale) {
        const float d = targetScale - currentScale;
        if (std::fabs(d) < 0.01f)
            currentScale = targetScale;
        else
            currentScale = currentScale + d * scaleChangeFactor * dt;
    }
    deltaTime_ = currentScale * dt;
}

// ---- TimerPair

void VoTime::TimerPair::Initialize(TimeSpace& space, VoidDelegate d, platform::GameObject* origin,
                                   float gap, int repeatCount) {
    timeSpace = &space;
    timeDelegate = d;
    originObject = origin;
    hot_->maxGapInSeconds = gap;
    maxRepeatCount = repeatCount;
    currentRepeatCount = 0;
    hot_->currentGapInSeconds = 0.0f;
    const auto lane = static_cast<std::uint8_t>((&space - owner_->timeSpaces.data()) + 1 +
                                                (gap == 0.0f ? kEveryFrame : 0));
    if (hot_->lane != 0 && hot_->lane != lane) {
        ++owner_->laneChanges_;
        owner_->mustCalibrate = true;
    }
    hot_->lane = lane;
}

void VoTime::TimerPair::Update() {
    owner_->StepTimer(hot_);
}

void VoTime::StepTimer(TimerPair::Hot* h) {
    if (h->lane == 0) return;
    const TimeSpace& space = timeSpaces[(h->lane & 7) - 1];
    if (space.IsPaused()) return;
    if (h->lane & TimerPair::kEveryFrame) return timers_.PairOf(h)->FireEveryFrame();
    h->currentGapInSeconds += space.DeltaTime();
    if (h->maxGapInSeconds <= h->currentGapInSeconds) timers_.PairOf(h)->Fire();
}

void VoTime::TimerPair::FireEveryFrame() {
    if (!timeDelegate.TryCall()) owner_->RemoveTimerDirect(timeDelegate);
}

void VoTime::TimerPair::Fire() {
    if (!timeDelegate.TryCall()) {
        owner_->RemoveTimerDirect(timeDelegate);
        return;
    }
    // The callback may have removed or re-registered this very pair: act on it as it is now.
    hot_->currentGapInSeconds = 0.0f;
    currentRepeatCount += 1;
    if (currentRepeatCount == maxRepeatCount && hot_->lane != 0)
        owner_->RemoveTimerDirect(timeDelegate);
}

void VoTime::TimerPair::CheckAndRemove(const platform::GameObject* referenceObject) {
    if (hot_->lane != 0 && originObject.Get() == referenceObject)
        owner_->RemoveTimerDirect(timeDelegate);
}

void VoTime::TimerPair::CheckAndRemoveIfTimeSpace(const TimeSpace& space) {
    if (hot_->lane != 0 && timeSpace == &space) owner_->RemoveTimerDirect(timeDelegate);
}

VoTime::TimeInfo VoTime::TimerPair::GetTimeInfo() const {
    TimeInfo info;
    if (const platform::GameObject* o = originObject.Get()) info.baseObject = o->name();
    // The method alone: the callback's name carries its class ("Probe::D" gives "D").
    std::string_view method = timeDelegate.MethodName();
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < method.size(); ++i) {
        if (method[i] == '<' || method[i] == '(') ++depth;
        if ((method[i] == '>' || method[i] == ')') && depth > 0) --depth;
        if (depth == 0 && method[i] == ':' && method[i + 1] == ':') start = i + 2;
    }
    info.methodName = std::string(method.substr(start));
    info.timeGap = hot_->maxGapInSeconds;
    return info;
}

// ---- FlashPair

void VoTime::FlashPair::Initialize(TimeSpace& space, VoidDelegate on, VoidDelegate off,
                                   platform::GameObject* origin, float gap, int times,
                                   VoidDelegate complete) {
    timeSpace = &space;
    flashOn = on;
    flashOff = off;
    onComplete = complete;
    originObject = origin;
    timesToFlash = times;
    timesFlashed = 0;
    maxGapInSeconds = gap;
    hasFlashedOn = false;
    isActive = true;
    // currentGapInSeconds is kept: a restarted flash keeps the time it had accumulated.
}

void VoTime::FlashPair::Update() {
    if (!isActive || timeSpace->IsPaused()) return;
    currentGapInSeconds += timeSpace->DeltaTime();
    if (maxGapInSeconds <= currentGapInSeconds) {
        currentGapInSeconds = 0.0f;
        if (!flashOn.IsAlive()) {
            owner_->RemoveFlashDirect(flashOn);
            return;
        }
        Flash();
    }
}

void VoTime::FlashPair::Flash() {
    if (hasFlashedOn) {
        flashOff();
        hasFlashedOn = false;
        if (timesFlashed == timesToFlash) {
            if (onComplete) onComplete();
            if (isActive) owner_->RemoveFlashDirect(flashOn);
        }
    } else {
        flashOn();
        hasFlashedOn = true;
        timesFlashed += 1;
    }
}

void VoTime::FlashPair::CheckAndRemove(const platform::GameObject* referenceObject) {
    if (isActive && originObject.Get() == referenceObject) owner_->RemoveFlashDirect(flashOn);
}

void VoTime::FlashPair::CheckAndRemoveIfTimeSpace(const TimeSpace& space) {
    if (isActive && timeSpace == &space) owner_->RemoveFlashDirect(flashOn);
}

// ---- Book: a map, its snapshots and its pairs

template <typename Pair, typename Entry>
VoTime::Book<Pair, Entry>::Book() {
    lists.push_back(std::make_unique<List>());
    snapshot = lists.back().get();
    walking.reserve(4);
}

template <typename Pair, typename Entry>
Pair* VoTime::Book<Pair, Entry>::NewPair() {
    Pair* p = nullptr;
    if (!freePairs.empty()) {
        p = freePairs.back();
        freePairs.pop_back();
    } else {
        if (usedInChunk == kChunk) {
            chunks.push_back(std::make_unique<Pair[]>(kChunk));
            if constexpr (!std::is_same_v<Pair, Entry>)
                hotChunks.push_back(std::make_unique<Entry[]>(kChunk));
            usedInChunk = 0;
        }
        p = &chunks.back()[usedInChunk++];
    }
    if constexpr (std::is_same_v<Pair, Entry>) {
        *p = Pair{};
    } else {
        const std::size_t chunk = chunks.size() - 1;
        const auto index = static_cast<std::uint32_t>(p->hot_ ? p->hot_->index
                                                              : chunk * kChunk + (usedInChunk - 1));
        Entry* hot = &hotChunks[index / kChunk][index % kChunk];
        *p = Pair{};
        *hot = Entry{};
        hot->index = index;
        p->hot_ = hot;
    }
    return p;
}

template <typename Pair, typename Entry>
Entry* VoTime::Book<Pair, Entry>::EntryOf(Pair* p) {
    if constexpr (std::is_same_v<Pair, Entry>)
        return p;
    else
        return p->hot_;
}

template <typename Pair, typename Entry>
Pair* VoTime::Book<Pair, Entry>::PairOf(Entry* e) {
    if constexpr (std::is_same_v<Pair, Entry>)
        return e;
    else
        return &chunks[e->index / kChunk][e->index % kChunk];
}

template <typename Pair, typename Entry>
void VoTime::Book<Pair, Entry>::Rebuild() {
    List* fresh = nullptr;
    if (!spareLists.empty()) {
        fresh = spareLists.back();
        spareLists.pop_back();
        fresh->clear();
    } else {
        lists.push_back(std::make_unique<List>());
        fresh = lists.back().get();
    }
    fresh->reserve(map.size());
    map.ForEach([&](const VoidDelegate&, Pair* p) {
        Entry* e = EntryOf(p);
        std::uint8_t lane = TimerPair::kMixedLane;
        if constexpr (!std::is_same_v<Pair, Entry>) lane = e->lane;
        if (!fresh->empty() && fresh->back().first + fresh->back().count == e) {
            ++fresh->back().count;
            if (fresh->back().lane != lane) fresh->back().lane = TimerPair::kMixedLane;
        } else {
            fresh->push_back({e, 1, lane});
        }
    });
    List* old = snapshot;
    snapshot = fresh;
    // A pass walking the old list keeps walking it until it ends.
    const bool walked = std::find(walking.begin(), walking.end(), old) != walking.end();
    (walked ? retired : spareLists).push_back(old);
    if (walking.empty()) {
        // Nothing refers to a removed pair any more: no map, no live snapshot.
        freePairs.insert(freePairs.end(), removed.begin(), removed.end());
        removed.clear();
    }
}

template <typename Pair, typename Entry>
template <typename F>
void VoTime::Book<Pair, Entry>::Walk(F&& f) {
    const List* list = snapshot;
    walking.push_back(list);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Run run = (*list)[i];
        for (std::size_t k = 0; k < run.count && i < list->size(); ++k) f(run.first + k);
    }
    EndWalk();
}

template <typename Pair, typename Entry>
void VoTime::Book<Pair, Entry>::EndWalk() {
    walking.pop_back();
    if (walking.empty()) {
        spareLists.insert(spareLists.end(), retired.begin(), retired.end());
        retired.clear();
    }
}

// ---- VoTime

VoTime::VoTime() = default;
VoTime::~VoTime() = default;

VoTime& VoTime::Singleton() {
    bool created = false;
    VoTime& t = platform::PersistentComponent(_Singleton, "Vo Time", &created);
    if (created) {
        parentObject = &t.gameObject();
        t.Initialize();
    }
    return t;
}

VoTime* VoTime::Existing() {
    VoTime* t = _Singleton.Get();
    return t && &t->gameObject().engine() == platform::Engine::Current() ? t : nullptr;
}

void VoTime::Initialize() {
    for (auto& s : timeSpaces) s = TimeSpace{};
    gameTimeSpace = &timeSpaces[static_cast<int>(TimeSpaceType::Game)];
    platform::Engine& e = gameObject().engine();
    hookToken_ = e.AddFrameHook([this] {
        if (isActiveAndEnabled()) FramePass();
    });
    FramePass();
}

void VoTime::OnDestroy() {
    if (hookToken_) gameObject().engine().RemoveFrameHook(hookToken_);
    hookToken_ = 0;
}

void VoTime::FramePass() {
    const float dt = platform::Time::deltaTime();
    for (auto& s : timeSpaces) s.Update(dt);

    // Per lane: how its timers step (0 not at all, 1 by the gap, 2 every frame) and by how
    // much. A lane that does not step by the gap adds 0, which leaves the record as it was, so
    // the walk adds and compares for every record and consults `how` only when one is due (an
    // every-frame timer's gap and accumulated time are both 0, so it always is). Only a
    // callback can pause a space, so the tables are filled again after each firing.
    std::uint8_t how[16];
    float step[16];
    auto pausedMask = [&] {
        unsigned mask = 0;
        for (int i = 0; i < kTimeSpaceCount; ++i)
            mask |= timeSpaces[static_cast<std::size_t>(i)].IsPaused() ? 1u << i : 0u;
        return mask;
    };
    unsigned paused = pausedMask();
    auto fill = [&] {
        for (int lane = 0; lane < 16; ++lane) {
            const int space = (lane & 7) - 1;
            const bool runs = space >= 0 && space < kTimeSpaceCount &&
                              !timeSpaces[static_cast<std::size_t>(space)].IsPaused();
            how[lane] = !runs ? 0 : (lane & TimerPair::kEveryFrame) ? 2 : 1;
            step[lane] =
                how[lane] == 1 ? timeSpaces[static_cast<std::size_t>(space)].DeltaTime() : 0.0f;
        }
    };
    fill();
    // The walked list is never reallocated during the walk (a rebuild fills another one) but
    // RemoveAll may empty it in place: its size is read again after every callback. A run whose
    // records all had one lane at the rebuild steps by that lane's amount without reading the
    // records' lanes, as long as no timer has changed lanes since: a record removed meanwhile
    // (lane 0) then accumulates time it never uses, and its lane is read when it comes due.
    const auto* list = timers_.snapshot;
    timers_.walking.push_back(list);
    const std::uint32_t laneChanges = laneChanges_;
    bool runLanes = laneChanges == laneChangesAtRebuild_;
    // After a due record: false when the walk must stop.
    auto due = [&](TimerPair::Hot* h) {
        const std::uint8_t mode = how[h->lane];
        if (mode == 0) return true;
        if (mode == 1)
            timers_.PairOf(h)->Fire();
        else
            timers_.PairOf(h)->FireEveryFrame();
        if (const unsigned now = pausedMask(); now != paused) {
            paused = now;
            fill();
        }
        if (laneChanges_ != laneChanges) runLanes = false;
        return !list->empty();
    };
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto run = (*list)[i];
        TimerPair::Hot* h = run.first;
        TimerPair::Hot* const end = h + run.count;
        bool go = true;
        while (go && h < end) {
            if (runLanes && run.lane != TimerPair::kMixedLane) {
                const float dt = step[run.lane];
                for (; h < end; ++h) {
                    h->currentGapInSeconds += dt;
                    if (!(h->maxGapInSeconds <= h->currentGapInSeconds)) [[likely]]
                        continue;
                    go = due(h++);
                    break;
                }
            } else {
                for (; h < end; ++h) {
                    h->currentGapInSeconds += step[h->lane];
                    if (!(h->maxGapInSeconds <= h->currentGapInSeconds)) [[likely]]
                        continue;
                    go = due(h++);
                    break;
                }
            }
        }
        if (!go) break;
    }
    timers_.EndWalk();

    flashes_.Walk([](FlashPair* p) { p->Update(); });

    if (mustCalibrate) CalibrateList();
}

void VoTime::CalibrateList() {
    timers_.Rebuild();
    laneChangesAtRebuild_ = laneChanges_;
    flashes_.Rebuild();
    mustCalibrate = false;
}

VoTime::TimeSpace* VoTime::Space(TimeSpaceType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kTimeSpaceCount ? &timeSpaces[static_cast<std::size_t>(i)] : nullptr;
}

VoTime::TimeSpace& VoTime::GetTimeSpaceOf(TimeSpaceType type) {
    VoTime& t = Singleton();
    TimeSpace* s = t.Space(type);
    return s ? *s : *t.gameTimeSpace;
}

float VoTime::DeltaTime() {
    return Singleton().gameTimeSpace->DeltaTime();
}

void VoTime::SetTimeScale(TimeSpaceType type, float targetScale, float scaleChangeFactor) {
    if (TimeSpace* s = Singleton().Space(type))
        s->SetTimeScaleTarget(targetScale, scaleChangeFactor);
}

void VoTime::Pause(TimeSpaceType type) {
    if (TimeSpace* s = Singleton().Space(type)) s->Pause();
}

void VoTime::Resume(TimeSpaceType type) {
    if (TimeSpace* s = Singleton().Space(type)) s->Resume();
}

void VoTime::PauseAll() {
    for (auto& s : Singleton().timeSpaces) s.Pause();
}

void VoTime::ResumeAll() {
    for (auto& s : Singleton().timeSpaces) s.Resume();
}

bool VoTime::IsPausedFor(TimeSpaceType type) {
    const TimeSpace* s = Singleton().Space(type);
    return s && s->IsPaused();
}

void VoTime::Add(TimeSpaceType type, VoidDelegate d, platform::GameObject* origin, float gap,
                 int repeatCount) {
    Singleton().AddTimer(type, d, origin, gap, repeatCount);
}

void VoTime::Add(VoidDelegate d, float gap, int repeatCount) {
    VoTime& t = Singleton();
    t.AddTimer(TimeSpaceType::Game, d, &t.gameObject(), gap, repeatCount);
}

void VoTime::Add(TimeSpaceType type, VoidDelegate d, float gap, int repeatCount) {
    VoTime& t = Singleton();
    t.AddTimer(type, d, &t.gameObject(), gap, repeatCount);
}

void VoTime::AddTimer(TimeSpaceType type, const VoidDelegate& d, platform::GameObject* origin,
                      float gap, int repeatCount) {
    TimeSpace* space = Space(type);
    if (!d || !space) return;
    TimerPair* pair = nullptr;
    if (TimerPair** found = timers_.map.Find(d)) {
        pair = *found;
    } else {
        pair = timers_.NewPair();
        pair->owner_ = this;
        timers_.map.Insert(d, pair);
        mustCalibrate = true;
    }
    pair->Initialize(*space, d, origin, gap, repeatCount);
}

void VoTime::Flash(TimeSpaceType type, VoidDelegate flashOn, VoidDelegate flashOff,
                   platform::GameObject* origin, float gap, int timesToFlash,
                   VoidDelegate onComplete) {
    Singleton().AddFlash(type, flashOn, flashOff, origin, gap, timesToFlash, onComplete);
}

void VoTime::Flash(VoidDelegate flashOn, VoidDelegate flashOff, float gap, int timesToFlash,
                   VoidDelegate onComplete) {
    VoTime& t = Singleton();
    t.AddFlash(TimeSpaceType::Game, flashOn, flashOff, &t.gameObject(), gap, timesToFlash,
               onComplete);
}

void VoTime::Flash(TimeSpaceType type, VoidDelegate flashOn, VoidDelegate flashOff, float gap,
                   int timesToFlash, VoidDelegate onComplete) {
    VoTime& t = Singleton();
    t.AddFlash(type, flashOn, flashOff, &t.gameObject(), gap, timesToFlash, onComplete);
}

void VoTime::AddFlash(TimeSpaceType type, const VoidDelegate& on, const VoidDelegate& off,
                      platform::GameObject* origin, float gap, int times,
                      const VoidDelegate& complete) {
    TimeSpace* space = Space(type);
    if (!on || !off || !space) return;
    FlashPair* pair = nullptr;
    if (FlashPair** found = flashes_.map.Find(on)) {
        pair = *found;
    } else {
        pair = flashes_.NewPair();
        pair->owner_ = this;
        mustCalibrate = true;
        flashes_.map.Insert(on, pair);
    }
    pair->Initialize(*space, on, off, origin, gap, times, complete);
    // The toggle goes on using the pair after flashOn returns, and flashOn may remove it:
    // counting the call as a walk keeps a rebuild from handing the pair to a new flash.
    flashes_.walking.push_back(nullptr);
    pair->Flash();
    flashes_.EndWalk();
}

void VoTime::Remove(VoidDelegate d) {
    Singleton().RemoveByDelegate(d);
}

void VoTime::RemoveByDelegate(const VoidDelegate& d) {
    if (timers_.map.Find(d)) {
        RemoveTimerDirect(d);
    } else if (flashes_.map.Find(d)) {
        RemoveFlashDirect(d);
    }
    mustCalibrate = true;
}

void VoTime::RemoveTimerDirect(const VoidDelegate& d) {
    if (TimerPair** found = timers_.map.Find(d)) {
        TimerPair* pair = *found;
        pair->hot_->lane = 0;
        timers_.map.Erase(d);
        timers_.removed.push_back(pair);
    }
    mustCalibrate = true;
}

void VoTime::RemoveFlashDirect(const VoidDelegate& d) {
    if (FlashPair** found = flashes_.map.Find(d)) {
        FlashPair* pair = *found;
        pair->isActive = false;
        // Out of the map before the call, so that the callback sees it gone; the pair itself
        // lives on until no snapshot refers to it.
        flashes_.map.Erase(d);
        flashes_.removed.push_back(pair);
        pair->FlashOff();
    }
    mustCalibrate = true;
}

void VoTime::RemoveFromObject(const platform::GameObject* referenceObject) {
    VoTime& t = Singleton();
    t.timers_.Walk(
        [&](TimerPair::Hot* h) { t.timers_.PairOf(h)->CheckAndRemove(referenceObject); });
    t.flashes_.Walk([&](FlashPair* p) { p->CheckAndRemove(referenceObject); });
    t.mustCalibrate = true;
}

void VoTime::RemoveAll() {
    VoTime& t = Singleton();
    for (const auto& run : *t.timers_.snapshot)
        for (std::size_t k = 0; k < run.count; ++k) run.first[k].lane = 0;
    for (const auto& run : *t.flashes_.snapshot)
        for (std::size_t k = 0; k < run.count; ++k) run.first[k].isActive = false;
    t.timers_.map.ForEach([&](const VoidDelegate&, TimerPair* p) {
        p->hot_->lane = 0;
        t.timers_.removed.push_back(p);
    });
    t.timers_.map.Clear();
    t.timers_.snapshot->clear();
    t.flashes_.snapshot->clear();
    t.flashes_.map.ForEach([&](const VoidDelegate&, FlashPair* p) {
        p->isActive = false;
        t.flashes_.removed.push_back(p);
    });
    t.flashes_.map.Clear();
}

void VoTime::RemoveInSpace(const TimeSpace& space) {
    timers_.Walk([&](TimerPair::Hot* h) { timers_.PairOf(h)->CheckAndRemoveIfTimeSpace(space); });
    flashes_.Walk([&](FlashPair* p) { p->CheckAndRemoveIfTimeSpace(space); });
}

void VoTime::RemoveGameTimers() {
    VoTime& t = Singleton();
    t.RemoveInSpace(*t.Space(TimeSpaceType::Game));
    t.CalibrateList();
}

void VoTime::RemoveGameAndUITimers() {
    VoTime& t = Singleton();
    t.RemoveInSpace(*t.Space(TimeSpaceType::Game));
    t.RemoveInSpace(*t.Space(TimeSpaceType::UI));
    t.CalibrateList();
}

std::vector<VoTime::TimeInfo> VoTime::TimeInfoList() const {
    std::vector<TimeInfo> out;
    auto& book = const_cast<Book<TimerPair, TimerPair::Hot>&>(timers_);
    for (const auto& run : *timers_.snapshot)
        for (std::size_t k = 0; k < run.count; ++k)
            out.push_back(book.PairOf(run.first + k)->GetTimeInfo());
    return out;
}

}  // namespace Vo
