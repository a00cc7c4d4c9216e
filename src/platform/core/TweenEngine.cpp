#include "platform/core/TweenEngine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "platform/core/Time.h"

namespace platform {

namespace {

std::uint32_t NextGeneration() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t g = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (g == 0) g = counter.fetch_add(1, std::memory_order_relaxed) + 1;  // 0 means "none"
    return g;
}

constexpr int Components(int kind) {
    return kind;  // Call 0, Float 1, Vec2 2, Vec3 3, Color 4
}

}  // namespace

static_assert(sizeof(InplaceFunction<void()>) == sizeof(InplaceFunction<void(float)>) &&
                  sizeof(InplaceFunction<void(Vec2)>) == sizeof(InplaceFunction<void(float)>) &&
                  sizeof(InplaceFunction<void(Vec3)>) == sizeof(InplaceFunction<void(float)>) &&
                  sizeof(InplaceFunction<void(Color)>) == sizeof(InplaceFunction<void(float)>),
              "every kind of step callback fits the slot's storage");

TweenEngine::TweenEngine(std::size_t reserve) {
    while (static_cast<std::size_t>(hot_.size()) * kChunkSize < reserve) Grow();
    order_.reserve(reserve);
    fields_.Reserve(reserve);
    pendingCalls_.reserve(64);
    candidates_.reserve(64);
    if (!current_) current_ = this;
}

TweenEngine::~TweenEngine() {
    // Cleared first so callbacks destroyed with the slots cannot reach a dying engine.
    if (current_ == this) current_ = nullptr;
    for (std::uint32_t i = 0; i < slotCount_; ++i) DestroyStep(At(i));
}

TweenEngine* TweenEngine::Current() {
    return current_;
}

void TweenEngine::MakeCurrent() {
    current_ = this;
}

TweenHandle TweenEngine::To(float from, float to, float duration,
                            InplaceFunction<void(float)> onStep) {
    return Create(Kind::Float, &from, &to, duration, std::move(onStep));
}

TweenHandle TweenEngine::To(Color from, Color to, float duration,
                            InplaceFunction<void(Color)> onStep) {
    const float a[4] = {from.r, from.g, from.b, from.a};
    const float b[4] = {to.r, to.g, to.b, to.a};
    return Create(Kind::Color, a, b, duration, std::move(onStep));
}

TweenHandle TweenEngine::To(Vec2 from, Vec2 to, float duration,
                            InplaceFunction<void(Vec2)> onStep) {
    const float a[2] = {from.x, from.y};
    const float b[2] = {to.x, to.y};
    return Create(Kind::Vec2, a, b, duration, std::move(onStep));
}

TweenHandle TweenEngine::To(Vec3 from, Vec3 to, float duration,
                            InplaceFunction<void(Vec3)> onStep) {
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    return Create(Kind::Vec3, a, b, duration, std::move(onStep));
}

TweenHandle TweenEngine::To(float* target, float from, float to, float duration) {
    const std::uint32_t index = AllocateSlot();
    Slot& s = At(index);
    // Cold is left as the last tween there left it: its completion callback empty, and the
    // rest read only once a delay or a target is set, which set it.
    static_cast<SlotHead&>(s) = SlotHead{};
    s.kind = Kind::Field;
    s.duration = std::max(0.0, static_cast<double>(duration));
    s.gen = NextGeneration();
    LinkFamily(index);
    ++active_;
    // Outside Update nothing else drops the dead, so keep them from piling up.
    Fields& f = fields_;
    if (!updating_ && f.Size() == f.gen.capacity() && fieldsDead_ * 4 > f.Size()) CompactFields();
    if (fieldFrame_ != frame_) {
        fieldFrame_ = frame_;
        fieldFrameStart_ = f.Size();
    }
    f.elapsed.push_back(0.0);
    f.duration.push_back(static_cast<float>(s.duration));  // exact: it came from a float
    f.from.push_back(from);
    f.to.push_back(to);
    f.target.push_back(target);
    f.ease.push_back(static_cast<std::uint8_t>(Ease::Default));
    f.flags.push_back(0);
    f.gen.push_back(s.gen);
    f.slot.push_back(index);
    return TweenHandle(index, s.gen);
}

TweenHandle TweenEngine::DelayedCall(float delay, InplaceFunction<void()> cb, bool realTime) {
    TweenHandle h = Create(Kind::Call, nullptr, nullptr, 0.0f, std::move(cb));
    Slot& s = At(h.slot_);
    s.realTime = realTime;
    s.delay = ColdAt(h.slot_).delayTotal = std::max(0.0, static_cast<double>(delay));
    return h;
}

void TweenEngine::Grow() {
    hot_.push_back(std::make_unique<Slot[]>(kChunkSize));
    cold_.push_back(std::make_unique<Cold[]>(kChunkSize));
}

std::uint32_t TweenEngine::AllocateSlot() {
    if (freeHead_ != kNone) {
        const std::uint32_t index = freeHead_;
        freeHead_ = At(index).nextFree;
        return index;
    }
    if (slotCount_ == hot_.size() * kChunkSize) Grow();
    return slotCount_++;
}

template <typename Fn>
TweenHandle TweenEngine::Create(Kind kind, const float* from, const float* to, float duration,
                                Fn&& step) {
    const std::uint32_t index = AllocateSlot();
    Slot& s = At(index);
    Cold& c = ColdAt(index);
    static_cast<SlotHead&>(s) = SlotHead{};  // the step storage is raw: DestroyStep left it empty
    c = Cold{};
    s.kind = kind;
    const int n = Components(static_cast<int>(kind));
    if (n > 0) {
        s.from = from[0];
        s.to = to[0];
        std::copy_n(from + 1, n - 1, c.from);
        std::copy_n(to + 1, n - 1, c.to);
    }
    s.duration = std::max(0.0, static_cast<double>(duration));
    ::new (static_cast<void*>(s.step)) std::decay_t<Fn>(std::forward<Fn>(step));
    s.hasStep = true;
    s.gen = NextGeneration();
    LinkFamily(index);

    ++active_;
    if (kind == Kind::Call) {
        pendingCalls_.push_back({index, s.gen, frame_});
        return TweenHandle(index, s.gen);
    }
    // Outside Update nothing else prunes the order list, so keep it from creeping.
    if (!updating_ && order_.size() == order_.capacity()) Compact();
    order_.push_back({index, s.gen, frame_});
    return TweenHandle(index, s.gen);
}

TweenEngine::Slot* TweenEngine::Find(std::uint32_t slot, std::uint32_t gen) {
    if (gen == 0 || slot >= slotCount_) return nullptr;
    Slot& s = At(slot);
    return s.gen == gen ? &s : nullptr;
}

const TweenEngine::Slot* TweenEngine::Find(std::uint32_t slot, std::uint32_t gen) const {
    if (gen == 0 || slot >= slotCount_) return nullptr;
    const Slot& s = At(slot);
    return s.gen == gen ? &s : nullptr;
}

void TweenEngine::Update(float gameDt, float realDt) {
    if (updating_) return;
    updating_ = true;
    gameDt = std::max(0.0f, gameDt);
    realDt = std::max(0.0f, realDt);
    StartCallsOfUpdate(gameDt, realDt);
    merging_ = nextCandidate_ < candidates_.size();
    // fieldNext_ and fieldStop_ are 0 between Updates.
    if (!fields_.gen.empty()) {
        walkDt_[0] = gameDt;
        walkDt_[1] = realDt;
        fieldStop_ = framed_ && fieldFrame_ == frame_ ? fieldFrameStart_ : fields_.Size();
        merging_ = merging_ || fieldStop_ > 0;
    }
    // Tweens created by callbacks land past `count` and wait for the next Update. The walk
    // also compacts: what is still alive after its step moves down to `kept`. Slots never
    // move, so a slot found once stays the one to look at; its generation tells whether the
    // tween is still the same.
    const std::size_t count = order_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = order_[i];
        if (merging_) RunBefore(e.gen, false);
        Slot& s = At(e.slot);
        if (s.gen != e.gen) continue;
        cursor_ = e.gen;
        if (!(framed_ && e.frame == frame_)) {
            Advance(e, s, s.realTime ? realDt : gameDt);
            if (s.gen != e.gen) continue;
        }
        if (kept != i) order_[kept] = e;
        ++kept;
    }
    if (merging_) RunBefore(0, true);
    candidates_.clear();
    nextCandidate_ = 0;
    fieldNext_ = fieldStop_ = 0;
    // Entries made during the walk follow the survivors.
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(kept),
                 order_.begin() + static_cast<std::ptrdiff_t>(count));
    updating_ = false;
    // In bulk: a quarter dead costs the walk little, and each pass moves every live one.
    if (fieldsDead_ > 0 && fieldsDead_ * 4 >= fields_.Size()) CompactFields();
}

void TweenEngine::RunBefore(std::uint32_t gen, bool all) {
    for (;;) {
        const bool haveCall = nextCandidate_ < candidates_.size();
        const bool haveField = fieldNext_ < fieldStop_;
        if (!haveField) {
            if (!haveCall) {
                merging_ = false;
                return;
            }
            const Entry c = candidates_[nextCandidate_];
            if (!all && !Before(c.gen, gen)) return;
            ++nextCandidate_;
            RunCandidate(c);
            continue;
        }
        const std::uint32_t next = fields_.gen[fieldNext_];
        if (!all && !Before(next, gen)) {
            // No field tween comes before `gen`; calls still may.
            if (!haveCall || !Before(candidates_[nextCandidate_].gen, gen)) return;
            RunCandidate(candidates_[nextCandidate_++]);
            continue;
        }
        std::uint32_t bound = gen;
        bool bounded = !all;
        if (haveCall) {
            const Entry c = candidates_[nextCandidate_];
            if (Before(c.gen, next)) {
                ++nextCandidate_;
                RunCandidate(c);
                continue;
            }
            if (!bounded || Before(c.gen, bound)) {
                bound = c.gen;
                bounded = true;
            }
        }
        RunFields(bounded ? FieldRunEnd(fieldNext_, bound) : fieldStop_);
    }
}

// The first field tween at or after `from` not made before `bound`; the one at `from` is.
std::size_t TweenEngine::FieldRunEnd(std::size_t from, std::uint32_t bound) const {
    const std::uint32_t* gen = fields_.gen.data();
    // Galloping: a run between two other tweens is usually short.
    std::size_t lo = from + 1;
    std::size_t hi = lo;
    for (std::size_t step = 1;; step *= 2) {
        hi = lo + step;
        if (hi >= fieldStop_) {
            hi = fieldStop_;
            break;
        }
        if (!Before(gen[hi - 1], bound)) break;
        lo = hi;
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Before(gen[mid], bound))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

namespace {

using V2d = double __attribute__((vector_size(16)));
using V2f = float __attribute__((vector_size(8)));
using V4f = float __attribute__((vector_size(16)));

template <typename V, typename T>
V Load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

void TweenEngine::RunFields(std::size_t end) {
    Fields& f = fields_;
    double* elapsed = f.elapsed.data();
    const float* duration = f.duration.data();
    const float* from = f.from.data();
    const float* to = f.to.data();
    float* const* target = f.target.data();
    const std::uint8_t* flags = f.flags.data();
    const double gameDt = walkDt_[0];
    const double realDt = walkDt_[1];
    // What Advance and Step make of a tween of the default curve that goes on, calling nothing,
    // so that the loop stays in registers; the rest is AdvanceField's. EvaluateDefault loses its
    // clamps: short of the end, progress is in 0..1, where they change nothing (t * (2 - t) is
    // exactly 0 at 0 and 1 at 1).
    const auto plain = [&](std::size_t i) {
        const std::uint8_t flag = flags[i];
        if (flag & ~kReal) return false;
        const double dt = (flag & kReal) ? realDt : gameDt;
        const double e = elapsed[i] + dt;
        const double d = duration[i];
        if (e + std::min(EndTolerance(d), dt * 0.5) >= d) return false;
        elapsed[i] = e;
        const float t = static_cast<float>(e / d);
        *target[i] = Lerp(from[i], to[i], t * (2.0f - t));
        return true;
    };
    // The same four at a time, lane by lane the same operations, while none of the four needs
    // more.
    const V2d tolerance = {kTimeTolerance, kTimeTolerance};
    const auto four = [&](std::size_t i) {
        std::uint32_t flag4;
        std::memcpy(&flag4, flags + i, sizeof flag4);
        if (flag4 & ~(0x01010101u * kReal)) return false;
        const auto dtOf = [&](std::size_t k) { return (flags[k] & kReal) ? realDt : gameDt; };
        const V2d dt0 = {dtOf(i), dtOf(i + 1)};
        const V2d dt1 = {dtOf(i + 2), dtOf(i + 3)};
        const V2d e0 = Load<V2d>(elapsed + i) + dt0;
        const V2d e1 = Load<V2d>(elapsed + i + 2) + dt1;
        const V2d d0 = __builtin_convertvector(Load<V2f>(duration + i), V2d);
        const V2d d1 = __builtin_convertvector(Load<V2f>(duration + i + 2), V2d);
        // EndTolerance(d), then std::min with half the frame.
        const V2d r0 = d0 * 0x1p-23;
        const V2d r1 = d1 * 0x1p-23;
        const V2d t0 = r0 > tolerance ? r0 : tolerance;
        const V2d t1 = r1 > tolerance ? r1 : tolerance;
        const V2d h0 = dt0 * 0.5;
        const V2d h1 = dt1 * 0.5;
        const auto ends = (e0 + (h0 < t0 ? h0 : t0) >= d0) | (e1 + (h1 < t1 ? h1 : t1) >= d1);
        if (ends[0] | ends[1]) return false;
        std::memcpy(elapsed + i, &e0, sizeof e0);
        std::memcpy(elapsed + i + 2, &e1, sizeof e1);
        const V2f p0 = __builtin_convertvector(e0 / d0, V2f);
        const V2f p1 = __builtin_convertvector(e1 / d1, V2f);
        const V4f t = {p0[0], p0[1], p1[0], p1[1]};
        const V4f a = Load<V4f>(from + i);
        const V4f value = a + (Load<V4f>(to + i) - a) * (t * (2.0f - t));
        *target[i] = value[0];
        *target[i + 1] = value[1];
        *target[i + 2] = value[2];
        *target[i + 3] = value[3];
        return true;
    };
    std::size_t i = fieldNext_;
    while (i < end) {
        while (i + 4 <= end && four(i)) i += 4;
        for (const std::size_t stop = std::min(end, i + 4); i < stop; ++i) {
            if (plain(i)) continue;
            fieldNext_ = i + 1;
            // Only a completion runs a callback; until one does, the arrays stay where they are.
            if (AdvanceField(i, (flags[i] & kReal) ? realDt : gameDt)) return;
        }
    }
    fieldNext_ = end;
}

bool TweenEngine::AdvanceField(std::size_t i, double dt) {
    Fields& f = fields_;
    const std::uint32_t slot = f.slot[i];
    Slot& s = At(slot);
    if (f.flags[i] & kDelayed) {
        s.delay -= dt;
        if (s.delay > std::min(EndTolerance(ColdAt(slot).delayTotal), dt * 0.5)) return false;
        dt = std::max(0.0, -s.delay);
        s.delay = 0.0;
        f.flags[i] &= static_cast<std::uint8_t>(~kDelayed);
    }
    double& elapsed = f.elapsed[i];
    elapsed += dt;
    const double duration = f.duration[i];
    if (elapsed + std::min(EndTolerance(duration), dt * 0.5) < duration) {
        const auto curve = static_cast<Ease>(f.ease[i]);
        const float progress = static_cast<float>(elapsed / duration);
        const float t =
            curve == Ease::Default ? EvaluateDefault(progress) : Evaluate(curve, progress);
        *f.target[i] = Lerp(f.from[i], f.to[i], t);
        return false;
    }
    *f.target[i] = f.to[i];
    if (s.loopsLeft == 0) {
        cursor_ = s.gen;
        Finish(slot);
        return true;
    }
    if (s.loopsLeft > 0) --s.loopsLeft;
    elapsed = duration > 0.0 ? std::fmod(elapsed - duration, duration) : 0.0;
    if (s.yoyo) std::swap(f.from[i], f.to[i]);
    return false;
}

void TweenEngine::Fields::Reserve(std::size_t n) {
    elapsed.reserve(n);
    duration.reserve(n);
    from.reserve(n);
    to.reserve(n);
    target.reserve(n);
    ease.reserve(n);
    flags.reserve(n);
    gen.reserve(n);
    slot.reserve(n);
}

void TweenEngine::Fields::Clear() {
    elapsed.clear();
    duration.clear();
    from.clear();
    to.clear();
    target.clear();
    ease.clear();
    flags.clear();
    gen.clear();
    slot.clear();
}

void TweenEngine::CompactFields() {
    Fields& f = fields_;
    const std::size_t n = f.Size();
    std::size_t kept = 0;
    while (kept < n && f.slot[kept] != kNone) ++kept;
    std::size_t frameStart = fieldFrameStart_ <= kept ? fieldFrameStart_ : n;
    for (std::size_t i = kept; i < n; ++i) {
        if (i == fieldFrameStart_) frameStart = kept;
        if (f.slot[i] == kNone) continue;
        f.elapsed[kept] = f.elapsed[i];
        f.duration[kept] = f.duration[i];
        f.from[kept] = f.from[i];
        f.to[kept] = f.to[i];
        f.target[kept] = f.target[i];
        f.ease[kept] = f.ease[i];
        f.flags[kept] = f.flags[i];
        f.gen[kept] = f.gen[i];
        f.slot[kept] = f.slot[i];
        ++kept;
    }
    if (fieldFrameStart_ >= n) frameStart = kept;
    fieldFrameStart_ = frameStart;
    f.elapsed.resize(kept);
    f.duration.resize(kept);
    f.from.resize(kept);
    f.to.resize(kept);
    f.target.resize(kept);
    f.ease.resize(kept);
    f.flags.resize(kept);
    f.gen.resize(kept);
    f.slot.resize(kept);
    fieldsDead_ = 0;
}

std::size_t TweenEngine::FieldIndex(std::uint32_t gen, std::size_t hint) const {
    const std::vector<std::uint32_t>& g = fields_.gen;
    // Most look-ups are for the tween the walk is at or the one made last.
    if (hint < g.size() && g[hint] == gen) return hint;
    if (!g.empty() && g.back() == gen) return g.size() - 1;
    std::size_t lo = 0;
    std::size_t hi = g.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Before(g[mid], gen))
            lo = mid + 1;
        else
            hi = mid;
    }
    assert(lo < g.size() && g[lo] == gen && "a live field tween is in the arrays");
    return lo;
}

void TweenEngine::SyncFieldFlags(std::uint32_t slot) {
    const Slot& s = At(slot);
    if (s.kind != Kind::Field) return;
    std::uint8_t& flag = fields_.flags[FieldIndex(s.gen)];
    flag = static_cast<std::uint8_t>((flag & kEased) | (s.delay > 0.0 ? kDelayed : 0) |
                                     (s.realTime ? kReal : 0));
}

void TweenEngine::SetEaseOf(std::uint32_t slot, Ease ease) {
    Slot& s = At(slot);
    s.ease = ease;
    if (s.kind != Kind::Field) return;
    const std::size_t i = FieldIndex(s.gen);
    fields_.ease[i] = static_cast<std::uint8_t>(ease);
    fields_.flags[i] = static_cast<std::uint8_t>((fields_.flags[i] & ~kEased) |
                                                 (ease != Ease::Default ? kEased : 0));
}

float TweenEngine::ElapsedOf(std::uint32_t slot) const {
    const Slot& s = At(slot);
    const double elapsed = s.kind == Kind::Field ? fields_.elapsed[FieldIndex(s.gen)] : s.elapsed;
    return static_cast<float>(std::min(elapsed, s.duration));
}

inline void TweenEngine::Advance(Entry e, Slot& s, double dt) {
    // Never more than half a frame early, however short the frames.
    if (s.delay > 0.0) {
        s.delay -= dt;
        if (s.delay > std::min(EndTolerance(ColdAt(e.slot).delayTotal), dt * 0.5)) return;
        dt = std::max(0.0, -s.delay);
        s.delay = 0.0;
    }
    s.elapsed += dt;
    const bool atEnd = s.elapsed + std::min(EndTolerance(s.duration), dt * 0.5) >= s.duration;
    // Whether this is the final play, as it stood before the step ran.
    const bool last = atEnd && s.loopsLeft == 0;
    if (!atEnd && s.kind == Kind::Float) {
        // Step's float case, without its switch.
        const float progress = static_cast<float>(s.elapsed / s.duration);
        const float t =
            s.ease == Ease::Default ? EvaluateDefault(progress) : Evaluate(s.ease, progress);
        s.inStep = true;
        if (auto& f = *static_cast<FloatFn*>(static_cast<void*>(s.step))) f(Lerp(s.from, s.to, t));
        s.inStep = false;
        if (s.retiredInStep) {
            s.retiredInStep = false;
            DestroyStep(s);
            Release(e.slot);
            return;
        }
        if (s.gen == e.gen && s.completeRequested) Ended(e, s, false);
        return;
    }
    Step(e, s, atEnd ? 1.0f : static_cast<float>(s.elapsed / s.duration), atEnd);
    if (s.gen != e.gen) return;
    if (!s.completeRequested && !atEnd) return;
    Ended(e, s, last);
}

void TweenEngine::Ended(Entry e, Slot& s, bool last) {
    if (s.completeRequested) {
        if (last)
            Finish(e.slot);
        else
            CompleteNow(e);
        return;
    }
    if (s.loopsLeft == 0) {
        Finish(e.slot);
        return;
    }
    if (s.loopsLeft > 0) --s.loopsLeft;
    // Carry the overshoot into the next play, but never more than one play per frame.
    s.elapsed = s.duration > 0.0 ? std::fmod(s.elapsed - s.duration, s.duration) : 0.0;
    if (s.yoyo) SwapEnds(e.slot);
}

inline void TweenEngine::Step(Entry e, Slot& s, float progress, bool atEnd) {
    if (s.kind == Kind::Call && !atEnd) return;
    const int n = Components(static_cast<int>(s.kind));
    // Lerp at 1 can miss `to` by a rounding step; the last value must be exact.
    const float t = atEnd                     ? 1.0f
                    : s.ease == Ease::Default ? EvaluateDefault(progress)
                                              : Evaluate(s.ease, progress);
    float value[4] = {atEnd ? s.to : Lerp(s.from, s.to, t), 0.0f, 0.0f, 0.0f};
    if (n > 1) {
        const Cold& c = ColdAt(e.slot);
        for (int i = 1; i < n; ++i)
            value[i] = atEnd ? c.to[i - 1] : Lerp(c.from[i - 1], c.to[i - 1], t);
    }
    // The callback runs where it is stored: slots never move, and one that kills its own
    // tween is freed only once it has returned.
    s.inStep = true;
    void* fn = s.step;
    switch (s.kind) {
        case Kind::Call:
            if (auto& f = *static_cast<CallFn*>(fn)) f();
            break;
        case Kind::Float:
            if (auto& f = *static_cast<FloatFn*>(fn)) f(value[0]);
            break;
        case Kind::Vec2:
            if (auto& f = *static_cast<Vec2Fn*>(fn)) f(Vec2{value[0], value[1]});
            break;
        case Kind::Vec3:
            if (auto& f = *static_cast<Vec3Fn*>(fn)) f(Vec3{value[0], value[1], value[2]});
            break;
        case Kind::Color:
            if (auto& f = *static_cast<ColorFn*>(fn))
                f(Color{value[0], value[1], value[2], value[3]});
            break;
        case Kind::Field:  // no step: written by the walk
            break;
    }
    s.inStep = false;
    if (s.retiredInStep) {
        s.retiredInStep = false;
        DestroyStep(s);
        Release(e.slot);
    }
}

void TweenEngine::CompleteNow(Entry e) {
    Slot& s = At(e.slot);
    // An odd number of yoyo plays still to go ends back where this play started.
    if (s.yoyo && s.loopsLeft > 0 && s.loopsLeft % 2 == 1) SwapEnds(e.slot);
    s.loopsLeft = 0;
    s.delay = 0.0;
    if (s.kind == Kind::Field) {
        const std::size_t i = FieldIndex(e.gen);
        fields_.elapsed[i] = s.duration;
        *fields_.target[i] = fields_.to[i];
        Finish(e.slot);
        return;
    }
    s.elapsed = s.duration;
    s.completeRequested = false;
    Step(e, s, 1.0f, true);
    if (s.gen == e.gen) Finish(e.slot);
}

void TweenEngine::SwapEnds(std::uint32_t slot) {
    Slot& s = At(slot);
    Cold& c = ColdAt(slot);
    std::swap(s.from, s.to);
    std::swap(c.from, c.to);
    if (s.kind == Kind::Field) {
        const std::size_t i = FieldIndex(s.gen);
        std::swap(fields_.from[i], fields_.to[i]);
    }
}

void TweenEngine::Finish(std::uint32_t slot) {
    InplaceFunction<void()> cb = std::move(ColdAt(slot).onComplete);
    Retire(slot);
    if (cb) cb();
}

void TweenEngine::DestroyStep(Slot& s) {
    if (!s.hasStep) return;
    s.hasStep = false;
    void* fn = s.step;
    switch (s.kind) {
        case Kind::Call:
            static_cast<CallFn*>(fn)->~CallFn();
            break;
        case Kind::Float:
            static_cast<FloatFn*>(fn)->~FloatFn();
            break;
        case Kind::Vec2:
            static_cast<Vec2Fn*>(fn)->~Vec2Fn();
            break;
        case Kind::Vec3:
            static_cast<Vec3Fn*>(fn)->~Vec3Fn();
            break;
        case Kind::Color:
            static_cast<ColorFn*>(fn)->~ColorFn();
            break;
        case Kind::Field:
            break;
    }
}

void TweenEngine::Release(std::uint32_t slot) {
    At(slot).nextFree = freeHead_;
    freeHead_ = slot;
}

void TweenEngine::Retire(std::uint32_t slot) {
    Slot& s = At(slot);
    Cold& c = ColdAt(slot);
    UnlinkTarget(slot);
    UnlinkFamily(slot);
    if (s.kind == Kind::Field) {
        // Walked on as a tween that never ends and writes nowhere that matters: the walk then
        // has no branch for the dead, which lie scattered under churn.
        const std::size_t i = FieldIndex(s.gen);
        fields_.slot[i] = kNone;
        fields_.flags[i] = 0;
        fields_.duration[i] = std::numeric_limits<float>::infinity();
        fields_.target[i] = &deadSink_;
        ++fieldsDead_;
    }
    // The slot is consistent before any capture is destroyed, in case a destructor calls
    // back in; a step still running keeps its slot until it returns.
    InplaceFunction<void()> onComplete = std::move(c.onComplete);
    s.gen = 0;
    if (s.hasTarget) {
        c.target = nullptr;
        s.hasTarget = false;
    }
    s.completeRequested = false;
    --active_;
    if (s.inStep) {
        s.retiredInStep = true;
        return;
    }
    // Destroyed in place before the slot is free again: a destructor that makes a tween
    // cannot be handed this slot while its old capture is still being torn down.
    DestroyStep(s);
    Release(slot);
}

void TweenEngine::Compact() {
    std::erase_if(order_, [this](Entry e) { return Find(e.slot, e.gen) == nullptr; });
}

namespace {

std::size_t HashPointer(const void* p, std::size_t mask) {
    auto x = reinterpret_cast<std::uintptr_t>(p);
    x ^= x >> 17;
    x *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(x >> 7) & mask;
}

}  // namespace

TweenEngine::TargetEntry* TweenEngine::FindTarget(const void* target) {
    const std::size_t mask = targets_.size() - 1;
    for (std::size_t i = HashPointer(target, mask);; i = (i + 1) & mask) {
        TargetEntry& t = targets_[i];
        if (t.target == target) return &t;
        if (!t.target) return nullptr;
    }
}

TweenEngine::TargetEntry& TweenEngine::InsertTarget(const void* target) {
    if (TargetEntry* t = FindTarget(target)) return *t;
    // Keep at least a quarter free, erased entries counting as used, so probes end.
    if ((targetsUsed_ + 1) * 4 > targets_.size() * 3) {
        // Rebuilt from the targets that still have tweens; larger only when they need it.
        std::size_t live = 1;
        for (const TargetEntry& t : targets_)
            live += t.target && t.target != kGone && t.head != kNone;
        std::size_t size = 64;
        while (size < live * 4) size *= 2;
        std::vector<TargetEntry> old(size);
        old.swap(targets_);
        targetsUsed_ = 0;
        for (const TargetEntry& t : old)
            if (t.target && t.target != kGone && t.head != kNone)
                InsertTarget(t.target).head = t.head;
    }
    const std::size_t mask = targets_.size() - 1;
    std::size_t i = HashPointer(target, mask);
    while (targets_[i].target && targets_[i].target != kGone) i = (i + 1) & mask;
    if (!targets_[i].target) ++targetsUsed_;
    targets_[i] = {target, kNone};
    return targets_[i];
}

void TweenEngine::LinkTarget(std::uint32_t slot) {
    if (!At(slot).hasTarget) return;
    Cold& c = ColdAt(slot);
    TargetEntry& t = InsertTarget(c.target);
    c.targetPrev = kNone;
    c.targetNext = t.head;
    if (t.head != kNone) ColdAt(t.head).targetPrev = slot;
    t.head = slot;
}

void TweenEngine::UnlinkTarget(std::uint32_t slot) {
    if (!At(slot).hasTarget) return;
    Cold& c = ColdAt(slot);
    if (c.targetPrev != kNone) {
        ColdAt(c.targetPrev).targetNext = c.targetNext;
    } else if (TargetEntry* t = FindTarget(c.target)) {
        // The entry stays when it empties: a target that tweens again reuses it. KillTarget
        // drops it.
        t->head = c.targetNext;
    }
    if (c.targetNext != kNone) ColdAt(c.targetNext).targetPrev = c.targetPrev;
    c.targetPrev = c.targetNext = kNone;
}

// Only the resettable family is chained: the main one is never killed as a whole in a frame that
// matters, and unlinking a tween from a chain of thousands reads two slots far from it.
void TweenEngine::LinkFamily(std::uint32_t slot) {
    const TweenFamily family = At(slot).family;
    if (family == TweenFamily::Main) return;
    Cold& c = ColdAt(slot);
    std::uint32_t& head = familyHeads_[static_cast<int>(family)];
    c.familyPrev = kNone;
    c.familyNext = head;
    if (head != kNone) ColdAt(head).familyPrev = slot;
    head = slot;
}

void TweenEngine::UnlinkFamily(std::uint32_t slot) {
    const TweenFamily family = At(slot).family;
    if (family == TweenFamily::Main) return;
    Cold& c = ColdAt(slot);
    if (c.familyPrev != kNone)
        ColdAt(c.familyPrev).familyNext = c.familyNext;
    else
        familyHeads_[static_cast<int>(family)] = c.familyNext;
    if (c.familyNext != kNone) ColdAt(c.familyNext).familyPrev = c.familyPrev;
    c.familyPrev = c.familyNext = kNone;
}

void TweenEngine::SetTarget(std::uint32_t slot, const void* target) {
    UnlinkTarget(slot);
    ColdAt(slot).target = target;
    At(slot).hasTarget = target != nullptr;
    LinkTarget(slot);
}

void TweenEngine::SetFamily(std::uint32_t slot, TweenFamily family) {
    UnlinkFamily(slot);
    At(slot).family = family;
    LinkFamily(slot);
}

int TweenEngine::KillTarget(const void* target) {
    if (!target) return 0;
    int killed = 0;
    // Retiring unlinks the head; a capture's destructor may kill more of the same chain.
    for (;;) {
        TargetEntry* t = FindTarget(target);
        if (!t) break;
        if (t->head == kNone) {
            t->target = kGone;
            break;
        }
        Retire(t->head);
        ++killed;
    }
    return killed;
}

int TweenEngine::KillFamily(TweenFamily family) {
    int killed = 0;
    if (family == TweenFamily::Main) {
        // Not chained: a walk of the pool, again while a capture's destructor makes more.
        for (bool again = true; again;) {
            again = false;
            for (std::uint32_t i = slotCount_; i-- > 0;) {
                if (At(i).gen == 0 || At(i).family != TweenFamily::Main) continue;
                Retire(i);
                ++killed;
                again = true;
            }
        }
        return killed;
    }
    const int f = static_cast<int>(family);
    while (familyHeads_[f] != kNone) {
        Retire(familyHeads_[f]);
        ++killed;
    }
    return killed;
}

void TweenEngine::KillAll() {
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
        if (At(i).gen != 0) Retire(i);
    }
    if (!updating_) {
        order_.clear();
        ClearCalls();
        fields_.Clear();
        fieldsDead_ = 0;
        fieldFrameStart_ = 0;
    }
}

// A waiting call's count-down is what Advance would have made of it frame by frame: the same
// subtractions of the same frame times in the same order. The heap only decides when to look:
// at a clock the count could not have reached its end before. Between looks, the count and the
// clock each round by at most half an ulp a frame, and a sweep looks at every call at least
// every kSweepAge + kSweepEvery frames, so the margin below covers them many times over.
void TweenEngine::StartCallsOfUpdate(float gameDt, float realDt) {
    if (update_ % kSweepEvery == 0) SweepWakes();
    // Calls made since the last Update start counting now, unless made in this very frame;
    // they wait as if they had been waiting since the last Update.
    std::size_t keptPending = 0;
    for (const Entry e : pendingCalls_) {
        Slot& s = At(e.slot);
        if (s.gen != e.gen) continue;
        if (framed_ && e.frame == frame_) {
            pendingCalls_[keptPending++] = e;
            continue;
        }
        s.folded = update_;
        PushWake(s, e.slot, WakeKey(s, e.slot, clock_[s.realTime ? 1 : 0]));
    }
    pendingCalls_.resize(keptPending);

    ++update_;
    frameDts_[update_ & (kRing - 1)][0] = gameDt;
    frameDts_[update_ & (kRing - 1)][1] = realDt;
    clock_[0] += static_cast<double>(gameDt);
    clock_[1] += static_cast<double>(realDt);
    candidates_.clear();
    nextCandidate_ = 0;
    Drain(*wheels_[0], clock_[0]);
    Drain(*wheels_[1], clock_[1]);
    // Mostly in order already: a bucket keeps the order its calls came in.
    const auto before = [](const Entry& a, const Entry& b) { return Before(a.gen, b.gen); };
    std::size_t moves = 0;
    for (std::size_t i = 1; i < candidates_.size() && moves <= 8 * candidates_.size(); ++i) {
        const Entry e = candidates_[i];
        std::size_t j = i;
        for (; j > 0 && before(e, candidates_[j - 1]); --j, ++moves)
            candidates_[j] = candidates_[j - 1];
        candidates_[j] = e;
    }
    if (moves > 8 * candidates_.size()) std::sort(candidates_.begin(), candidates_.end(), before);
}

std::int64_t TweenEngine::BucketOf(double key) {
    const double x = key * kBucketsPerSecond;
    if (!(x > 0.0)) return 0;
    if (!(x < 0x1p62)) return std::int64_t{1} << 62;
    return static_cast<std::int64_t>(x);
}

void TweenEngine::Insert(Wheel& wheel, const Wake& w) {
    ++wheel.size;
    wheel.wakeAt = std::min(wheel.wakeAt, w.key);
    const std::int64_t b = std::max(BucketOf(w.key), wheel.next);
    if (b - wheel.next >= static_cast<std::int64_t>(kBuckets)) {
        wheel.far.push_back(w);
        std::push_heap(wheel.far.begin(), wheel.far.end(), WakeLater{});
        return;
    }
    std::vector<Wake>& bucket = wheel.buckets[static_cast<std::size_t>(b) & (kBuckets - 1)];
    if (bucket.size() >= wheel.room) {
        wheel.room *= 2;
        for (std::vector<Wake>& each : wheel.buckets) each.reserve(wheel.room);
    }
    bucket.push_back(w);
}

bool TweenEngine::TakeIfDue(const Wake& w, double clock) {
    Slot& s = At(w.slot);
    if (s.gen == 0 || s.ticket != w.ticket) return false;
    if (w.key > clock) return true;
    Settle(s, w.slot, update_ - 1);
    s.callState = CallState::Candidate;
    candidates_.push_back({w.slot, s.gen, 0});
    return false;
}

void TweenEngine::Drain(Wheel& wheel, double clock) {
    if (clock < wheel.wakeAt) return;
    const std::int64_t last = BucketOf(clock);
    // Every bucket before the clock's is due whole; the clock's own only in part.
    const std::int64_t first = std::max(wheel.next, last - static_cast<std::int64_t>(kBuckets) + 1);
    double earliest = kNever;  // of the calls left in the clock's bucket
    std::size_t left = 0;
    for (std::int64_t b = first; b <= last; ++b) {
        std::vector<Wake>& bucket = wheel.buckets[static_cast<std::size_t>(b) & (kBuckets - 1)];
        std::size_t kept = 0;
        for (const Wake& w : bucket) {
            if (!TakeIfDue(w, clock)) continue;
            bucket[kept++] = w;
            earliest = std::min(earliest, w.key);
        }
        wheel.size -= bucket.size() - kept;
        left += kept;
        bucket.resize(kept);
    }
    wheel.next = std::max(wheel.next, last);
    // Keys in a later bucket are at least where it starts (a power-of-two scale is exact).
    const bool later = wheel.size > left + wheel.far.size();
    wheel.wakeAt =
        std::min(earliest, later ? static_cast<double>(last + 1) / kBucketsPerSecond : kNever);
    if (!wheel.far.empty()) wheel.wakeAt = std::min(wheel.wakeAt, wheel.far.front().key);
    while (!wheel.far.empty() &&
           BucketOf(wheel.far.front().key) - wheel.next < static_cast<std::int64_t>(kBuckets)) {
        const Wake w = wheel.far.front();
        std::pop_heap(wheel.far.begin(), wheel.far.end(), WakeLater{});
        wheel.far.pop_back();
        --wheel.size;
        if (TakeIfDue(w, clock)) Insert(wheel, w);
    }
}

void TweenEngine::RunCandidatesBefore(std::uint32_t gen) {
    while (nextCandidate_ < candidates_.size() && Before(candidates_[nextCandidate_].gen, gen))
        RunCandidate(candidates_[nextCandidate_++]);
}

void TweenEngine::RunCandidate(Entry e) {
    Slot& s = At(e.slot);
    if (s.gen != e.gen) return;
    cursor_ = e.gen;
    s.folded = update_;
    Advance(e, s, Dt(update_, s.realTime));
    if (s.gen == e.gen) PushWake(s, e.slot, WakeKey(s, e.slot, clock_[s.realTime ? 1 : 0]));
}

void TweenEngine::Settle(Slot& s, std::uint32_t slot, std::uint32_t through) {
    [[maybe_unused]] const double total = ColdAt(slot).delayTotal;
    while (s.folded != through) {
        ++s.folded;
        const double dt = Dt(s.folded, s.realTime);
        // Advance's count-down, which these frames must leave above its end.
        if (s.delay > 0.0) s.delay -= dt;
        assert(s.delay > std::min(EndTolerance(total), dt * 0.5) && "a delayed call woke late");
    }
}

double TweenEngine::WakeKey(const Slot& s, std::uint32_t slot, double clock) const {
    const double margin = (s.delay + clock + 1.0) * 1e-9;
    return clock + s.delay - EndTolerance(ColdAt(slot).delayTotal) - margin;
}

void TweenEngine::PushWake(Slot& s, std::uint32_t slot, double key) {
    s.callState = CallState::Heaped;
    s.ticket = ++ticketCounter_;
    Insert(*wheels_[s.realTime ? 1 : 0], {key, slot, s.ticket});
}

void TweenEngine::AddCandidate(Entry e) {
    At(e.slot).callState = CallState::Candidate;
    auto at = std::upper_bound(candidates_.begin() + static_cast<std::ptrdiff_t>(nextCandidate_),
                               candidates_.end(), e,
                               [](const Entry& a, const Entry& b) { return Before(a.gen, b.gen); });
    candidates_.insert(at, e);
    merging_ = true;
}

// Drops the entries of calls that are gone or were re-keyed, and brings every call not looked
// at for a while up to date, so that no count-down has to reach back further than the ring.
void TweenEngine::SweepWakes() {
    for (int c = 0; c < 2; ++c) {
        Wheel& wheel = *wheels_[c];
        if (wheel.size == 0) continue;
        scratch_.clear();
        const auto look = [&](const Wake& w) {
            Slot& s = At(w.slot);
            if (s.gen == 0 || s.ticket != w.ticket) return;
            Wake fresh = w;
            if (update_ - s.folded >= kSweepAge) {
                Settle(s, w.slot, update_);
                fresh.key = WakeKey(s, w.slot, clock_[c]);
            }
            scratch_.push_back(fresh);
        };
        for (std::vector<Wake>& bucket : wheel.buckets) {
            for (const Wake& w : bucket) look(w);
            bucket.clear();
        }
        for (const Wake& w : wheel.far) look(w);
        wheel.far.clear();
        wheel.size = 0;
        wheel.wakeAt = kNever;
        for (const Wake& w : scratch_) Insert(wheel, w);
    }
}

// A change to a call that is counting down: brought up to the walk's place first, so the
// change applies from the same frame on as it would in a per-frame count-down.
template <typename F>
void TweenEngine::EditCall(std::uint32_t slot, F&& edit) {
    Slot& s = At(slot);
    if (s.kind != Kind::Call || s.callState != CallState::Heaped) {
        edit();
        return;
    }
    if (updating_ && Before(cursor_, s.gen)) {
        // This Update has yet to reach it.
        Settle(s, slot, update_ - 1);
        edit();
        AddCandidate({slot, s.gen, 0});
        return;
    }
    Settle(s, slot, update_);
    edit();
    PushWake(s, slot, WakeKey(s, slot, clock_[s.realTime ? 1 : 0]));
}

void TweenEngine::SetDelayOf(std::uint32_t slot, float seconds) {
    EditCall(slot, [&] {
        At(slot).delay = ColdAt(slot).delayTotal = std::max(0.0, static_cast<double>(seconds));
    });
    SyncFieldFlags(slot);
}

void TweenEngine::SetRealTimeOf(std::uint32_t slot, bool realTime) {
    EditCall(slot, [&] { At(slot).realTime = realTime; });
    SyncFieldFlags(slot);
}

void TweenEngine::ClearCalls() {
    pendingCalls_.clear();
    candidates_.clear();
    nextCandidate_ = 0;
    for (const std::unique_ptr<Wheel>& wheel : wheels_) {
        for (std::vector<Wake>& bucket : wheel->buckets) bucket.clear();
        wheel->far.clear();
        wheel->size = 0;
        wheel->wakeAt = kNever;
    }
}

}  // namespace platform
