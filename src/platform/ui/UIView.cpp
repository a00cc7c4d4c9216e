#include "platform/ui/UIView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneChanges.h"
#include "platform/core/Trace.h"
#include "platform/core/TweenEngine.h"

namespace platform {

UIView::~UIView() {
    // The fade writes into this view.
    fade_.Kill();
}

const std::string& UIView::viewName() const {
    return viewName_.empty() ? gameObject().name() : viewName_;
}

bool UIView::IsVisible() const {
    return (visibility_ == Visibility::Visible || visibility_ == Visibility::IsShowing) &&
           gameObject().activeSelf();
}

void UIView::StartHidden() {
    fade_.Kill();
    alpha_ = 0.0f;
    visibility_ = Visibility::Hidden;
    SceneChanges::Note();
    gameObject().SetActive(false);
}

void UIView::Show(bool instant) {
    const bool active = gameObject().activeSelf();
    if (active &&
        (visibility_ == Visibility::Visible || (visibility_ == Visibility::IsShowing && !instant)))
        return;
    // A view coming back from inactive fades up from nothing; one caught mid-hide turns
    // around from where it is.
    if (!active) alpha_ = 0.0f;
    fade_.Kill();
    gameObject().SetActive(true);
    Announce(instant ? ViewCommand::InstantShow : ViewCommand::Show);
    if (instant || alpha_ >= 1.0f) {
        alpha_ = 1.0f;
        SetVisibility(Visibility::Visible);
        return;
    }
    SetVisibility(Visibility::IsShowing);
    Fade(1.0f);
}

void UIView::Hide(bool instant) {
    const bool active = gameObject().activeSelf();
    if (visibility_ == Visibility::Hidden || (visibility_ == Visibility::IsHiding && !instant)) {
        // Switched on directly while hidden: an instant hide puts it away again.
        if (instant && active) gameObject().SetActive(false);
        return;
    }
    fade_.Kill();
    Announce(instant ? ViewCommand::InstantHide : ViewCommand::Hide);
    if (instant || !active || alpha_ <= 0.0f) {
        alpha_ = 0.0f;
        Arrive(Visibility::Hidden);
        return;
    }
    SetVisibility(Visibility::IsHiding);
    Fade(0.0f);
}

void UIView::Fade(float to) {
    TweenEngine* tweens = TweenEngine::Current();
    if (!tweens) {
        alpha_ = to;
        Arrive(to > 0.0f ? Visibility::Visible : Visibility::Hidden);
        return;
    }
    // The fade writes alpha_ in place: the destructor kills it before the view goes. The
    // completion's capture is weak: the view may be destroyed while its fade runs.
    const Ref<UIView> self(this);
    fade_ = tweens->To(&alpha_, alpha_, to, showDuration_)
                .SetRealTime()
                .SetTarget(this)
                .OnComplete([self, to] {
                    if (UIView* v = self.Get())
                        v->Arrive(to > 0.0f ? Visibility::Visible : Visibility::Hidden);
                });
}

void UIView::Arrive(Visibility state) {
    // Reported before the object goes out, so that components on it still hear it.
    SetVisibility(state);
    if (state == Visibility::Hidden && visibility_ == Visibility::Hidden)
        gameObject().SetActive(false);
}

void UIView::Announce(ViewCommand command) {
    const bool show = command == ViewCommand::Show || command == ViewCommand::InstantShow ||
                      command == ViewCommand::ReverseHide;
    TraceEvent("view")
        .Str("name", viewName())
        .Str("category", category_)
        .Str("command", ViewCommandName(command))
        .Bool("visible", show);
    const ViewSignalData data{category_, viewName(), command};
    SignalStream::Views().Send({.view = &data});
}

int UIView::SubscribeVisibilityChanged(VisibilityChangedHandler handler) {
    const int token = nextToken_++;
    subscribers_.push_back({token, std::move(handler)});
    return token;
}

void UIView::UnsubscribeVisibilityChanged(int token) {
    if (token == 0) return;
    for (auto& s : subscribers_) {
        if (s.token != token) continue;
        // Erasing mid-dispatch would shift the entries the dispatch still has to visit.
        s.token = 0;
        s.handler.Reset();
    }
    if (dispatchDepth_ == 0) std::erase_if(subscribers_, [](const auto& s) { return !s.token; });
}

void UIView::SetVisibility(Visibility state) {
    if (visibility_ == state) return;
    visibility_ = state;
    SceneChanges::Note();
    ++dispatchDepth_;
    // Handlers are called from a local: one that subscribes may grow the list and move the
    // entry it is running from. Those added here land past `n` and wait for the next change.
    const std::size_t n = subscribers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int token = subscribers_[i].token;
        if (!token || !subscribers_[i].handler) continue;  // gone, or running further up
        VisibilityChangedHandler handler = std::move(subscribers_[i].handler);
        handler(state);
        if (subscribers_[i].token == token) subscribers_[i].handler = std::move(handler);
    }
    if (--dispatchDepth_ == 0) std::erase_if(subscribers_, [](const auto& s) { return !s.token; });
}

}  // namespace platform
