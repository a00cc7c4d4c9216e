#include "framework/VoTime.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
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
    owner_->Unkey(hot_);  // its entry is in the wheel of the space it had
    timeSpace = &space;
    timeDelegate = d;
    originObject = origin;
    hot_->maxGapInSeconds = gap;
    maxRepeatCount = repeatCount;
    currentRepeatCount = 0;
    hot_->currentGapInSeconds = 0.0f;
    const auto lane = static_cast<std::uint8_t>((&space - owner_->timeSpaces.data()) + 1 +
                                                (gap == 0.0f ? kEveryFrame : 0));
    if (hot_->lane != 0 && hot_->lane != lane) owner_->mustCalibrate = true;
    hot_->lane = lane;
    owner_->Restarted(hot_);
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
    if (currentRepeatCount == maxRepeatCount && hot_->lane != 0) {
        owner_->RemoveTimerDirect(timeDelegate);
    } else if (hot_->lane != 0 && !owner_->stepAll_ && hot_->order != kNoOrder) {
        hot_->zeroAt = hot_->settled;
        owner_->KeyOrList(hot_);
    }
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
        // Wheel entries of the record's last use must not match it again.
        const std::uint32_t stamp = hot->stamp + 1;
        *hot = Entry{};
        hot->index = index;
        hot->stamp = stamp;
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
        if (!fresh->empty() && fresh->back().first + fresh->back().count == e)
            ++fresh->back().count;
        else
            fresh->push_back({e, 1});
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

// ---- The frame pass
//
// The pass behaves as a walk of the snapshot that adds the space's delta (0 while paused) to
// every timer and fires the due ones, in snapshot order. It only looks at the timers that may
// be due: a waiting timer sits in its space's wheel under the clock value at which its
// accumulated time could first reach its gap, a little early for the float sums' rounding.
// When it is looked at, the additions it missed come back from the space's ring of frame
// amounts, one by one in the same float arithmetic (or from the run's table of sums when it
// was at 0 and every frame since had the same amount), so it is due in the very frame the walk
// would have fired it. Due timers and every-frame timers are looked at in snapshot order. A
// callback that pauses or resumes a space, or rebuilds the snapshot, makes the rest of that
// pass the plain walk again; so does a frame amount that is negative or not finite.

namespace {

constexpr std::size_t kSweepEvery = 256;  // passes; a timer is settled at least every 511
constexpr std::uint64_t kTableMax = 8192;
constexpr double kInf = std::numeric_limits<double>::infinity();

// (std::bit_cast is not in every library the app is built with.)
std::uint32_t BitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FloatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

unsigned PausedMask(const std::array<VoTime::TimeSpace, VoTime::kTimeSpaceCount>& spaces) {
    unsigned mask = 0;
    for (int i = 0; i < VoTime::kTimeSpaceCount; ++i)
        mask |= spaces[static_cast<std::size_t>(i)].IsPaused() ? 1u << i : 0u;
    return mask;
}

}  // namespace

VoTime::Lane::Lane() : wakeAt(kInf) {
    heads.fill(TimerPair::kNoOrder);
}

std::uint32_t VoTime::NewBlock() {
    std::uint32_t b = freeBlocks_;
    if (b != TimerPair::kNoOrder) {
        freeBlocks_ = blocks_[b].next;
    } else {
        b = static_cast<std::uint32_t>(blocks_.size());
        blocks_.emplace_back();
    }
    blocks_[b].count = 0;
    return b;
}

[[gnu::always_inline]] inline void VoTime::PushEntry(Lane& lane, const WheelEntry& e) {
    const auto later = [](const WheelEntry& x, const WheelEntry& y) { return x.key > y.key; };
    if (e.key >= static_cast<double>(lane.next + Lane::kBuckets) * (1.0 / Lane::kPerSecond)) {
        lane.far.push_back(e);
        std::push_heap(lane.far.begin(), lane.far.end(), later);
    } else {
        const std::int64_t at = e.key < static_cast<double>(lane.next) * (1.0 / Lane::kPerSecond)
                                    ? lane.next
                                    : static_cast<std::int64_t>(e.key * Lane::kPerSecond);
        std::uint32_t& head =
            lane.heads[static_cast<std::size_t>(at) & static_cast<std::size_t>(Lane::kBuckets - 1)];
        if (head == TimerPair::kNoOrder || blocks_[head].count == Block::kSize) {
            const std::uint32_t b = NewBlock();
            blocks_[b].next = head;
            head = b;
        }
        Block& block = blocks_[head];
        block.entries[block.count++] = e;
        ++lane.entries;
    }
    lane.wakeAt = std::min(lane.wakeAt, e.key);
}

[[gnu::always_inline]] inline void VoTime::Link(Lane& lane, TimerPair::Hot* h) {
    PushEntry(lane, {h->key, h->index, h->stamp});
}

void VoTime::ClearWheel(Lane& lane) {
    if (lane.entries > 0)
        for (std::uint32_t& head : lane.heads) {
            for (std::uint32_t b = head; b != TimerPair::kNoOrder;) {
                const std::uint32_t next = blocks_[b].next;
                blocks_[b].next = freeBlocks_;
                freeBlocks_ = b;
                b = next;
            }
            head = TimerPair::kNoOrder;
        }
    lane.entries = 0;
    lane.far.clear();
    lane.wakeAt = kInf;
}

// Takes every timer whose entry stands with a key up to `upTo` out of the wheel and passes it
// to `take`.
template <typename F>
void VoTime::Drain(Lane& lane, double upTo, F&& take) {
    const auto later = [](const WheelEntry& x, const WheelEntry& y) { return x.key > y.key; };
    const std::int64_t n = Lane::kBuckets;
    const auto slot = [](std::int64_t b) {
        return static_cast<std::size_t>(b) & static_cast<std::size_t>(Lane::kBuckets - 1);
    };
    const std::int64_t last =
        std::max(lane.next, static_cast<std::int64_t>(upTo * Lane::kPerSecond));
    const auto use = [&](const WheelEntry& e) {
        TimerPair::Hot* h = timers_.EntryAt(e.index);
        if (h->stamp == e.stamp && h->lane != 0) {
            ++h->stamp;
            take(h);
        }
    };
    kept_.clear();
    // Every key in a bucket before `last` is below last / kPerSecond <= upTo.
    for (std::int64_t b = lane.next; b <= last && b < lane.next + n && lane.entries > 0; ++b) {
        std::uint32_t& head = lane.heads[slot(b)];
        for (std::uint32_t k = head; k != TimerPair::kNoOrder;) {
            Block& block = blocks_[k];
            for (std::uint32_t i = 0; i < block.count; ++i) {
                const WheelEntry& e = block.entries[i];
                if (b < last || e.key <= upTo)
                    use(e);
                else
                    kept_.push_back(e);
            }
            lane.entries -= block.count;
            const std::uint32_t next = block.next;
            block.next = freeBlocks_;
            freeBlocks_ = k;
            k = next;
        }
        head = TimerPair::kNoOrder;
    }
    lane.next = last;
    for (const WheelEntry& e : kept_) PushEntry(lane, e);
    const double window = static_cast<double>(last + n) * (1.0 / Lane::kPerSecond);
    while (!lane.far.empty() && lane.far.front().key < window) {
        std::pop_heap(lane.far.begin(), lane.far.end(), later);
        const WheelEntry e = lane.far.back();
        lane.far.pop_back();
        if (e.key <= upTo)
            use(e);
        else
            PushEntry(lane, e);
    }
    // The earliest key left: in the current bucket, else the start of the next one in use.
    double wake = kInf;
    if (lane.entries > 0) {
        for (std::uint32_t k = lane.heads[slot(last)]; k != TimerPair::kNoOrder;
             k = blocks_[k].next)
            for (std::uint32_t i = 0; i < blocks_[k].count; ++i)
                wake = std::min(wake, blocks_[k].entries[i].key);
        for (std::int64_t b = last + 1; wake == kInf && b < last + n; ++b)
            if (lane.heads[slot(b)] != TimerPair::kNoOrder)
                wake = static_cast<double>(b) * (1.0 / Lane::kPerSecond);
    }
    if (!lane.far.empty()) wake = std::min(wake, lane.far.front().key);
    lane.wakeAt = wake;
}

float VoTime::SumFromZero(Lane& lane, std::uint64_t n) {
    if (lane.sums.empty()) lane.sums.push_back(0.0f);
    const float amount = FloatOf(lane.runBits);
    while (lane.sums.size() <= n) lane.sums.push_back(lane.sums.back() + amount);
    return lane.sums[n];
}

void VoTime::Settle(TimerPair::Hot* h, std::uint64_t through) {
    if (through <= h->settled) return;
    Lane& lane = LaneOf(h);
    if (h->zeroAt != TimerPair::kNever && h->zeroAt + 1 >= lane.runStart &&
        through - h->zeroAt < kTableMax) {
        h->currentGapInSeconds = SumFromZero(lane, through - h->zeroAt);
    } else {
        assert(through - h->settled < Lane::kRing);
        float v = h->currentGapInSeconds;
        for (std::uint64_t p = h->settled + 1; p <= through; ++p) v += lane.ring[p % Lane::kRing];
        h->currentGapInSeconds = v;
    }
    h->settled = through;
}

// A waiting timer settled through the current pass goes into its space's wheel. The float sum
// of at most 512 additions (a timer is settled again before then) is within 512 * 2^-24 of the
// largest magnitude it passes through, which the margin covers twice; the clock's own rounding
// is far smaller still, and the addition that crosses the gap is covered by draining a little
// past the clock (2^-22 of the frame's amount).
[[gnu::always_inline]] inline double VoTime::KeyOf(const TimerPair::Hot* h) const {
    const double clock = lanes_[(h->lane & 7u) - 1u].clock;
    const float v = h->currentGapInSeconds;
    const float g = h->maxGapInSeconds;
    if (g <= v) return -kInf;
    const double m = std::max(std::fabs(static_cast<double>(v)), std::fabs(static_cast<double>(g)));
    return clock + (static_cast<double>(g) - static_cast<double>(v)) -
           (m * 0x1p-14 + (std::fabs(clock) + 1.0) * 0x1p-40 + 1e-30);
}

[[gnu::always_inline]] inline void VoTime::Key(TimerPair::Hot* h) {
    if (stepAll_) return;
    ++h->stamp;
    h->key = KeyOf(h);
    // NaN or +inf: never due by the clock (the sweep still settles it).
    if (h->key < kInf) Link(LaneOf(h), h);
}

[[gnu::always_inline]] inline void VoTime::KeyOrList(TimerPair::Hot* h) {
    if (h->lane & TimerPair::kEveryFrame) {
        if (!h->everyFrameListed) {
            h->everyFrameListed = true;
            everyFrame_.push_back(h);
        }
    } else {
        Key(h);
    }
}

// Initialize has just set the timer's time to 0.
void VoTime::Restarted(TimerPair::Hot* h) {
    if (h->order == TimerPair::kNoOrder || stepAll_) return;
    if (walking_ && static_cast<std::int64_t>(h->order) > cur_) {
        // Still to be walked in this pass: looked at when the pass gets there.
        h->settled = h->zeroAt = pass_ - 1;
        due_[h->order / 64] |= std::uint64_t{1} << (h->order % 64);
        return;
    }
    h->settled = h->zeroAt = pass_;
    KeyOrList(h);
}

void VoTime::Look(TimerPair::Hot* h) {
    const std::uint64_t pass = pass_;
    if (h->lane == 0 || h->settled >= pass) return;
    const std::size_t space = (h->lane & 7u) - 1u;
    const bool paused = timeSpaces[space].IsPaused();
    if (h->lane & TimerPair::kEveryFrame) {
        if (!h->everyFrameListed) KeyOrList(h);
        h->settled = pass;
        if (!paused) timers_.PairOf(h)->FireEveryFrame();
        return;
    }
    // Settled through this pass: from the run's table while it was at 0 in this run.
    Lane& lane = lanes_[space];
    const std::uint64_t n = pass - h->zeroAt;
    if (h->zeroAt != TimerPair::kNever && h->zeroAt + 1 >= lane.runStart && n < lane.sums.size()) {
        h->currentGapInSeconds = lane.sums[n];
    } else {
        Settle(h, pass - 1);
        h->currentGapInSeconds += lane.ring[pass % Lane::kRing];
    }
    h->settled = pass;
    if (h->maxGapInSeconds <= h->currentGapInSeconds && !paused)
        timers_.PairOf(h)->Fire();
    else
        Key(h);
}

// From the place of the running callback on, the pass becomes the plain walk: every timer is
// brought up to the walk's place first.
void VoTime::BeginStepAll() {
    stepAll_ = true;
    const std::uint64_t pass = pass_;
    std::int64_t place = 0;
    for (const auto& run : *walkedList_)
        for (std::size_t k = 0; k < run.count; ++k, ++place) {
            TimerPair::Hot* h = run.first + k;
            if (h->lane != 0 && !(h->lane & TimerPair::kEveryFrame))
                Settle(h, place <= cur_ ? pass : pass - 1);
        }
    std::fill(due_.begin(), due_.end(), 0);
}

void VoTime::StepAllFrom(std::int64_t from) {
    // Per lane: how its timers step (0 not at all, 1 by the gap, 2 every frame) and by how
    // much. A lane that does not step by the gap adds 0, which leaves the record as it was, so
    // the walk adds and compares for every record and consults `how` only when one is due (an
    // every-frame timer's gap and accumulated time are both 0, so it always is). Only a
    // callback can pause a space, so the tables are filled again after each firing.
    std::uint8_t how[16];
    float step[16];
    unsigned paused = PausedMask(timeSpaces);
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
    // RemoveAll may empty it in place: its size is read again after every callback.
    const auto* list = walkedList_;
    std::int64_t place = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto run = (*list)[i];
        if (place + static_cast<std::int64_t>(run.count) <= from) {
            place += static_cast<std::int64_t>(run.count);
            continue;
        }
        for (std::size_t k = 0; k < run.count; ++k, ++place) {
            if (place < from) continue;
            TimerPair::Hot* h = run.first + k;
            h->currentGapInSeconds += step[h->lane];
            if (!(h->maxGapInSeconds <= h->currentGapInSeconds)) [[likely]]
                continue;
            const std::uint8_t mode = how[h->lane];
            if (mode == 0) continue;
            if (mode == 1)
                timers_.PairOf(h)->Fire();
            else
                timers_.PairOf(h)->FireEveryFrame();
            if (const unsigned now = PausedMask(timeSpaces); now != paused) {
                paused = now;
                fill();
            }
            if (list->empty()) return;
        }
    }
}

// After a pass that stepped every timer: all are settled through it and keyed afresh.
void VoTime::EndStepAll() {
    stepAll_ = false;
    const std::uint64_t pass = pass_;
    for (Lane& lane : lanes_) ClearWheel(lane);
    for (TimerPair::Hot* h : everyFrame_) h->everyFrameListed = false;
    everyFrame_.clear();
    for (TimerPair::Hot* h : byOrder_) {
        if (h->lane == 0) continue;
        h->settled = pass;
        h->zeroAt = h->currentGapInSeconds == 0.0f ? pass : TimerPair::kNever;
        KeyOrList(h);
    }
}

// After a rebuild of the timers' snapshot: places, the every-frame list, and a first key for
// the timers that join the walk.
void VoTime::Reordered() {
    byOrder_.clear();
    for (const auto& run : *timers_.snapshot)
        for (std::size_t k = 0; k < run.count; ++k) byOrder_.push_back(run.first + k);
    due_.assign((byOrder_.size() + 63) / 64, 0);
    // Room for the wheels' entries from the start: the frame pass allocates nothing.
    blocks_.reserve(2 * (byOrder_.size() / Block::kSize + 64));
    kept_.reserve(byOrder_.size());
    for (TimerPair::Hot* h : everyFrame_) h->everyFrameListed = false;
    everyFrame_.clear();
    for (std::size_t i = 0; i < byOrder_.size(); ++i) {
        TimerPair::Hot* h = byOrder_[i];
        const bool joins = h->order == TimerPair::kNoOrder;
        h->order = static_cast<std::uint32_t>(i);
        if (h->lane == 0) continue;
        if (joins) {
            h->settled = pass_;
            h->zeroAt = h->currentGapInSeconds == 0.0f ? pass_ : TimerPair::kNever;
            KeyOrList(h);
        } else if (h->lane & TimerPair::kEveryFrame) {
            KeyOrList(h);
        }
    }
}

// Settles the timers not looked at for a while, so that the ring still holds the amounts they
// need and their keys' margins hold.
void VoTime::Sweep() {
    const std::uint64_t pass = pass_;
    for (TimerPair::Hot* h : byOrder_) {
        if (h->lane == 0 || (h->lane & TimerPair::kEveryFrame)) continue;
        if (pass - h->settled < kSweepEvery) continue;
        Settle(h, pass);
        // An entry that comes up no later than the new key stands (as after a pause).
        if (!(h->key <= KeyOf(h))) Key(h);
    }
}

void VoTime::FramePass() {
    const float dt = platform::Time::deltaTime();
    for (auto& s : timeSpaces) s.Update(dt);

    const std::uint64_t pass = ++pass_;
    const unsigned paused = PausedMask(timeSpaces);
    bool plain = false;
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        Lane& lane = lanes_[i];
        const float amount = (paused >> i & 1u) ? 0.0f : timeSpaces[i].DeltaTime();
        lane.ring[pass % Lane::kRing] = amount;
        if (amount >= 0.0f && amount < std::numeric_limits<float>::infinity())
            lane.clock += static_cast<double>(amount);
        else
            plain = true;
        const auto bits = BitsOf(amount);
        if (bits != lane.runBits || pass == 1) {
            lane.runBits = bits;
            lane.runStart = pass;
            lane.sums.clear();
        }
    }

    // Nothing is called back unless some timer is looked at: only then is the pass a walk of
    // the snapshot that a rebuild must leave alone.
    const auto* list = timers_.snapshot;
    bool walked = false;
    const auto beginWalk = [&] {
        timers_.walking.push_back(list);
        walkedList_ = list;
        walking_ = true;
        cur_ = -1;
        walked = true;
    };
    if (plain) {
        beginWalk();
        BeginStepAll();
    } else if (!list->empty()) {
        bool any = false;
        const auto mark = [&](const TimerPair::Hot* h) {
            due_[h->order / 64] |= std::uint64_t{1} << (h->order % 64);
            any = true;
        };
        for (std::size_t i = 0; i < lanes_.size(); ++i) {
            Lane& lane = lanes_[i];
            const double upTo =
                lane.clock + static_cast<double>(lane.ring[pass % Lane::kRing]) * 0x1p-22;
            if (upTo < lane.wakeAt) continue;
            Drain(lane, upTo, [&](const TimerPair::Hot* h) {
                if (h->order != TimerPair::kNoOrder) mark(h);
            });
        }
        if (!everyFrame_.empty()) {
            std::size_t kept = 0;
            for (TimerPair::Hot* h : everyFrame_) {
                if (h->lane != 0 && (h->lane & TimerPair::kEveryFrame) &&
                    h->order != TimerPair::kNoOrder) {
                    everyFrame_[kept++] = h;
                    mark(h);
                } else {
                    h->everyFrameListed = false;
                }
            }
            everyFrame_.resize(kept);
        }
        if (any) beginWalk();
        bool stop = !any;
        for (std::size_t w = 0; w < due_.size() && !stop; ++w) {
            while (due_[w] != 0) {
                const std::size_t place =
                    w * 64 + static_cast<std::size_t>(std::countr_zero(due_[w]));
                due_[w] &= due_[w] - 1;
                cur_ = static_cast<std::int64_t>(place);
                Look(byOrder_[place]);
                if (stepAll_) {  // a callback rebuilt the snapshot
                    stop = true;
                    break;
                }
                if (PausedMask(timeSpaces) != paused) {
                    BeginStepAll();
                    stop = true;
                    break;
                }
                if (list->empty()) {
                    std::fill(due_.begin(), due_.end(), 0);
                    stop = true;
                    break;
                }
            }
        }
    }
    if (stepAll_) {
        StepAllFrom(cur_ + 1);
        std::fill(due_.begin(), due_.end(), 0);
        walking_ = false;
        EndStepAll();
    }
    if (walked) {
        walking_ = false;
        timers_.EndWalk();
    }

    if (!flashes_.snapshot->empty()) flashes_.Walk([](FlashPair* p) { p->Update(); });

    if (mustCalibrate) CalibrateList();
    if (pass % kSweepEvery == 0) Sweep();
}

void VoTime::CalibrateList() {
    // A rebuild in the middle of a pass changes places under the walk.
    if (walking_ && !stepAll_) BeginStepAll();
    timers_.Rebuild();
    Reordered();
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
        Unkey(pair->hot_);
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
