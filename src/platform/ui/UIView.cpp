#include "platform/ui/UIView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Trace.h"
#include "platform/core/TweenEngine.h"

namespace platform {

UIView::~UIView() {
    // The fade only holds a weak handle, but a dead view should not keep a tween alive.
    fade_.Kill();
}

bool UIView::IsVisible() const {
    return visible_ && gameObject().activeSelf();
}

void UIView::Show(bool instant) {
    const bool wasVisible = IsVisible();
    const bool wasActive = gameObject().activeSelf();
    const bool alreadyShowing = fade_.IsActive() && !hiding_;
    visible_ = true;
    if (hiding_) {
        fade_.Kill();
        hiding_ = false;
    }
    // A view coming back from inactive fades up from nothing; one caught mid-hide turns
    // around from where it is.
    if (!wasActive && !instant) alpha_ = 0.0f;
    gameObject().SetActive(true);
    if (instant) {
        fade_.Kill();
        alpha_ = 1.0f;
    } else if (alpha_ < 1.0f && !alreadyShowing) {
        Fade(1.0f, false);
    }
    if (!wasVisible) NotifyVisible(true);
}

void UIView::Hide(bool instant) {
    const bool wasVisible = IsVisible();
    visible_ = false;
    if (instant || !gameObject().activeSelf()) {
        fade_.Kill();
        hiding_ = false;
        alpha_ = 0.0f;
        gameObject().SetActive(false);
    } else if (!hiding_) {
        fade_.Kill();
        hiding_ = true;
        Fade(0.0f, true);
    }
    if (wasVisible) NotifyVisible(false);
}

void UIView::Fade(float to, bool deactivateAtEnd) {
    TweenEngine* tweens = TweenEngine::Current();
    if (!tweens) {
        alpha_ = to;
        if (deactivateAtEnd) {
            hiding_ = false;
            gameObject().SetActive(false);
        }
        return;
    }
    // Weak captures: the view may be destroyed while its fade runs.
    const Ref<UIView> self(this);
    fade_ = tweens
                ->To(alpha_, to, showDuration_,
                     [self](float a) {
                         if (UIView* v = self.Get()) v->alpha_ = a;
                     })
                .SetRealTime()
                .SetTarget(this);
    if (deactivateAtEnd) {
        fade_.OnComplete([self] {
            if (UIView* v = self.Get()) {
                v->hiding_ = false;
                v->gameObject().SetActive(false);
            }
        });
    }
}

int UIView::SubscribeVisibleChanged(VisibleChangedHandler handler) {
    const int token = nextToken_++;
    subscribers_.push_back({token, std::move(handler)});
    return token;
}

void UIView::UnsubscribeVisibleChanged(int token) {
    if (token == 0) return;
    for (auto& s : subscribers_) {
        if (s.token != token) continue;
        // Erasing mid-dispatch would shift the entries the dispatch still has to visit.
        s.token = 0;
        s.handler.Reset();
    }
    if (dispatchDepth_ == 0) std::erase_if(subscribers_, [](const auto& s) { return !s.token; });
}

void UIView::NotifyVisible(bool visible) {
    TraceEvent("view")
        .Str("name", viewName_.empty() ? gameObject().name() : viewName_)
        .Bool("visible", visible);
    ++dispatchDepth_;
    // Handlers are called from a local: one that subscribes may grow the list and move the
    // entry it is running from. Those added here land past `n` and wait for the next change.
    const std::size_t n = subscribers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int token = subscribers_[i].token;
        if (!token || !subscribers_[i].handler) continue;  // gone, or running further up
        VisibleChangedHandler handler = std::move(subscribers_[i].handler);
        handler(visible);
        if (subscribers_[i].token == token) subscribers_[i].handler = std::move(handler);
    }
    if (--dispatchDepth_ == 0) std::erase_if(subscribers_, [](const auto& s) { return !s.token; });
}

}  // namespace platform
