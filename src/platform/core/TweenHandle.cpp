/*
 * Resolves a slot index and generation to a live tween of the current engine, then reads, edits or
 * ends it there. Each call looks the pair up afresh, so with no engine or no matching tween,
 * queries give false or zero and the rest do nothing. Setters go through Modify and return the
 * handle, so they chain.
 */
#include "platform/core/TweenHandle.h"

#include <algorithm>
#include <utility>

#include "platform/core/TweenEngine.h"

namespace platform {

static_assert(sizeof(TweenHandle) == 2 * sizeof(std::uint32_t), "handles are passed by value");

bool TweenHandle::IsActive() const {
    const TweenEngine* e = TweenEngine::Current();
    return e && e->Find(slot_, gen_);
}

bool TweenHandle::IsPlaying() const {
    const TweenEngine* e = TweenEngine::Current();
    const auto* s = e ? e->Find(slot_, gen_) : nullptr;
    // A tween still waiting out its delay is active but not playing.
    return s && s->delay <= 0.0;
}

void TweenHandle::Kill() {
    TweenEngine* e = TweenEngine::Current();
    // Retire takes only the slot index, so the generation check keeps a stale handle from killing
    // the slot's next tween.
    if (e && e->Find(slot_, gen_)) e->Retire(slot_);
}

void TweenHandle::Complete() {
    TweenEngine* e = TweenEngine::Current();
    auto* s = e ? e->Find(slot_, gen_) : nullptr;
    if (!s) return;
    // Its own step is on the stack; Advance finishes it once that returns.
    if (s->inStep) {
        s->completeRequested = true;
        return;
    }
    e->CompleteNow({slot_, gen_, 0});
}

// `edit(engine, hot part, slot index)` on the live tween, if any.
template <typename F>
TweenHandle& TweenHandle::Modify(F&& edit) {
    TweenEngine* e = TweenEngine::Current();
    if (auto* s = e ? e->Find(slot_, gen_) : nullptr) edit(*e, *s, slot_);
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    return Modify([&](TweenEngine& e, auto&, std::uint32_t slot) { e.SetEaseOf(slot, ease); });
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // A waiting call's wake time and a field tween's flags depend on the delay, so the engine
    // makes the change.
    return Modify([&](TweenEngine& e, auto&, std::uint32_t slot) { e.SetDelayOf(slot, seconds); });
}

TweenHandle& TweenHandle::SetRealTime(bool unscaled) {
    return Modify(
        [&](TweenEngine& e, auto&, std::uint32_t slot) { e.SetRealTimeOf(slot, unscaled); });
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
    return Modify([&](TweenEngine& e, auto&, std::uint32_t slot) { e.SetTarget(slot, target); });
}

TweenHandle& TweenHandle::SetFamily(TweenFamily family) {
    return Modify([&](TweenEngine& e, auto&, std::uint32_t slot) { e.SetFamily(slot, family); });
}

TweenHandle& TweenHandle::SetLoops(int loops, bool yoyo) {
    return Modify([&](TweenEngine&, auto& s, std::uint32_t) {
        if (s.kind == TweenEngine::Kind::Call) return;
        // Counts the plays after the current one: 3 stores 2, 1 and 0 both store 0, and a negative
        // count repeats forever.
        s.loopsLeft = loops < 0 ? -1 : std::max(0, loops - 1);
        s.yoyo = yoyo;
    });
}

TweenHandle& TweenHandle::OnComplete(InplaceFunction<void()> cb) {
    return Modify([&](TweenEngine& e, auto&, std::uint32_t slot) {
        // Replaces any earlier callback.
        e.ColdAt(slot).onComplete = std::move(cb);
    });
}

float TweenHandle::Duration() const {
    const TweenEngine* e = TweenEngine::Current();
    const auto* s = e ? e->Find(slot_, gen_) : nullptr;
    return s ? static_cast<float>(s->duration) : 0.0f;
}

float TweenHandle::Elapsed() const {
    const TweenEngine* e = TweenEngine::Current();
    // A field tween keeps its elapsed time outside its slot, unlike its duration.
    return e && e->Find(slot_, gen_) ? e->ElapsedOf(slot_) : 0.0f;
}

}  // namespace platform
