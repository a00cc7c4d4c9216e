/*
 * Carries a button's clicks: a full click runs the pointer-click listeners, then the bound
 * handlers, then goes out on the button stream, while double and long clicks go straight to the
 * stream. A depth counter tells Subscribe and Unsubscribe whether a Trigger is running, and the
 * last Trigger to finish applies the changes they deferred.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

namespace platform {

int UIButton::Behaviour::Subscribe(Listener listener) {
    const int token = next_++;
    (triggering_ > 0 ? pending_ : listeners_).emplace_back(token, std::move(listener));
    return token;
}

void UIButton::Behaviour::Unsubscribe(int token) {
    if (token <= 0) return;
    auto match = [&](const auto& l) { return l.first == token; };
    // A listener still in `pending_` cannot be the one running, so it is erased outright even
    // during a Trigger.
    if (std::erase_if(pending_, match) > 0) return;
    const auto it = std::find_if(listeners_.begin(), listeners_.end(), match);
    if (it == listeners_.end()) return;
    if (triggering_ > 0) {
        // If listener 1 removes listener 2 mid-run, 2 keeps its slot with token 0, the loop skips
        // it and listenerCount() gives 2 - 1 + 0 = 1.
        it->first = 0;
        ++removed_;
    } else {
        listeners_.erase(it);
    }
}

void UIButton::Behaviour::Trigger() {
    struct Depth {
        Behaviour& b;
        explicit Depth(Behaviour& owner) : b(owner) { ++b.triggering_; }
        // A nested Trigger leaves the count above zero and settles nothing; as a destructor, this
        // also runs when a listener throws.
        ~Depth() {
            if (--b.triggering_ > 0) return;
            if (b.removed_ > 0) {
                std::erase_if(b.listeners_, [](const auto& l) { return l.first == 0; });
                b.removed_ = 0;
            }
            if (!b.pending_.empty()) {
                std::move(b.pending_.begin(), b.pending_.end(), std::back_inserter(b.listeners_));
                b.pending_.clear();
            }
        }
    } depth(*this);
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].first != 0) listeners_[i].second();
}

// Null when none exists and `addIfMissing` is false; the button keeps ownership.
UIButton::Behaviour* UIButton::PointerClick(bool addIfMissing) {
    if (!pointerClick_ && addIfMissing) pointerClick_ = std::make_unique<Behaviour>();
    return pointerClick_.get();
}

bool UIButton::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    TraceEvent("click").Str("object", gameObject().name());
    // Copied first: a handler may take the button away.
    const ButtonSignalData data{category, buttonName, ButtonTrigger::Click};
    if (pointerClick_) pointerClick_->Trigger();
    // Each handler runs from a copy: one that rebinds `onClick` would otherwise move or
    // destroy itself mid-call.
    for (std::size_t i = 0; i < onClick.size(); ++i)
        if (const std::function<void()> handler = onClick[i]) handler();
    SignalStream::Buttons().Send({.button = &data});
    return true;
}

bool UIButton::Announce(ButtonTrigger trigger) {
    if (!interactable || !isActiveAndEnabled()) return false;
    TraceEvent("click")
        .Str("object", gameObject().name())
        .Str("trigger", ButtonTriggerName(trigger));
    const ButtonSignalData data{category, buttonName, trigger};
    SignalStream::Buttons().Send({.button = &data});
    return true;
}

}  // namespace platform
