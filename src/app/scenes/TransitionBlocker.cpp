/*
 * Follows the visibility of the listed views and keeps those now fading in `moving_`; interaction
 * goes off with the first entry and comes back when the list empties.
 */
#include "app/scenes/TransitionBlocker.h"

#include <algorithm>

#include "ui/UI_InteractionManager.h"

namespace app {

using Visibility = platform::UIView::Visibility;

void TransitionBlocker::OnEnable() {
    const platform::Ref<TransitionBlocker> self(this);
    tokens_.clear();
    for (const auto& ref : views) {
        platform::UIView* view = ref.Get();
        // A missing view still gets an entry, 0, so that tokens and views match by index in
        // OnDisable.
        tokens_.push_back(view ? view->SubscribeVisibilityChanged([self, view](Visibility s) {
            if (TransitionBlocker* b = self.Get()) b->OnVisibility(view, s);
        })
                               : 0);
    }
}

void TransitionBlocker::OnDisable() {
    for (std::size_t i = 0; i < views.size() && i < tokens_.size(); ++i)
        if (platform::UIView* view = views[i].Get()) view->UnsubscribeVisibilityChanged(tokens_[i]);
    tokens_.clear();
    // After unsubscribing, the end of a running fade would not be heard, so interaction is given
    // back here.
    if (!moving_.empty()) UI_InteractionManager::EnableInteraction();
    moving_.clear();
}

void TransitionBlocker::OnVisibility(const platform::UIView* view, Visibility state) {
    const auto it = std::find(moving_.begin(), moving_.end(), view);
    const bool fading = state == Visibility::IsShowing || state == Visibility::IsHiding;
    // A view going straight from showing to hiding is already listed and changes nothing.
    if (fading && it == moving_.end()) {
        moving_.push_back(view);
        if (moving_.size() == 1) UI_InteractionManager::DisableInteraction();
    } else if (!fading && it != moving_.end()) {
        moving_.erase(it);
        if (moving_.empty()) UI_InteractionManager::EnableInteraction();
    }
}

}  // namespace app
