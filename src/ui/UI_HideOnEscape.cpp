/*
 * Turns visibility reports into entries of one shared list, and a back key press into hiding the
 * list's last entry. Awake finds the view and OnEnable subscribes to it; OnVisibilityChanged then
 * adds or removes the entry, paired with one Disable or Enable of the back-button service. Update
 * passes a press to HideTopMostView, which does not erase the entry of the view it hides: that
 * waits for the view's Hidden report.
 */
#include "ui/UI_HideOnEscape.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/BackButton.h"
#include "ui/AudioManager.h"
#include "ui/UI_ActivatorManager.h"
#include "ui/UI_InteractionManager.h"

namespace {

using Visibility = platform::UIView::Visibility;

// Compares addresses, so an entry whose reference gives null matches no view.
auto Find(const platform::UIView& view) {
    return std::find_if(UI_HideOnEscape::ActiveUIViewList.begin(),
                        UI_HideOnEscape::ActiveUIViewList.end(),
                        [&](const auto& ref) { return ref.Get() == &view; });
}

}  // namespace

void UI_HideOnEscape::Awake() {
    view_ = gameObject().GetComponent<platform::UIView>();
}

void UI_HideOnEscape::OnEnable() {
    platform::UIView* view = view_.Get();
    if (!view) return;
    // The callback checks a reference instead of using a bare this, so a report that finds the
    // component gone does nothing.
    const platform::Ref<UI_HideOnEscape> self(this);
    token_ = view->SubscribeVisibilityChanged([self](Visibility state) {
        if (UI_HideOnEscape* h = self.Get()) h->OnVisibilityChanged(state);
    });
}

void UI_HideOnEscape::OnDisable() {
    if (platform::UIView* view = view_.Get()) view->UnsubscribeVisibilityChanged(token_);
    token_ = 0;
}

void UI_HideOnEscape::OnVisibilityChanged(Visibility state) {
    platform::UIView* view = view_.Get();
    if (!view) return;
    if (state == Visibility::Visible) {
        // A repeated Visible report adds neither an entry nor a hold, and the view keeps its place
        // in the order.
        if (Find(*view) == ActiveUIViewList.end()) {
            ActiveUIViewList.emplace_back(*view);
            platform::BackButton::Disable();
        }
    } else if (state == Visibility::Hidden) {
        if (const auto it = Find(*view); it != ActiveUIViewList.end()) {
            ActiveUIViewList.erase(it);
            platform::BackButton::Enable();
        }
        // Also reached by a Hidden report of an unlisted view; a hold left once the list is empty
        // is cleared by force.
        if (ActiveUIViewList.empty() && platform::BackButton::IsDisabled())
            platform::BackButton::EnableByForce();
    }
}

void UI_HideOnEscape::Update() {
    if (view_.Get() && UI_InteractionManager::InteractionEnabled && platform::Input::BackKeyDown())
        HideTopMostView();
}

// A listed view that can no longer report Hidden would stay top-most for good, every press
// closing nothing: one destroyed with its scene, or one whose component was disabled (or went)
// while it was listed. Such views are dropped here, each with its hold.
bool UI_HideOnEscape::CanLeaveTheList(const platform::UIView* view) {
    if (!view) return false;
    const auto* hider = view->gameObject().GetComponent<UI_HideOnEscape>();
    return hider && hider->isActiveAndEnabled();
}

void UI_HideOnEscape::HideTopMostView() {
    const auto gone = std::erase_if(ActiveUIViewList,
                                    [](const auto& ref) { return !CanLeaveTheList(ref.Get()); });
    for (std::size_t i = 0; i < gone; ++i) platform::BackButton::Enable();
    if (gone > 0 && ActiveUIViewList.empty()) platform::BackButton::EnableByForce();
    if (ActiveUIViewList.empty()) return;
    // Not null: the entries giving null were erased above.
    platform::UIView* top = ActiveUIViewList.back().Get();
    if (UI_ActivatorManager* activator = UI_ActivatorManager::instance())
        activator->SetActive(&top->gameObject(), false, false);
    if (AudioManager* audio = AudioManager::instance()) audio->PlayButtonClickSound();
}
