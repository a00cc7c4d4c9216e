/*
 * Resizes a panel between two lengths computed from its button, content and layout group. Awake
 * looks up the parts, and Start snaps to the initial state; after that each change sets the flag
 * first and then hands its target length to AnimateTo. Since the flag names the state being moved
 * to, a toggle in mid-fold reverses it.
 */
#include "ui/UI_Collapsible.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void UI_Collapsible::Awake() {
    rectTransform_ = gameObject().GetComponent<platform::RectTransform>();
    if (platform::UIButton* button = toggleButton.Get())
        toggleButtonRectTransform_ = button->gameObject().GetComponent<platform::RectTransform>();
    layoutGroup_ = gameObject().GetComponent<platform::HorizontalOrVerticalLayoutGroup>();
}

void UI_Collapsible::Start() {
    // The fitter would set the size of the same rectangle and work against the folds.
    if (auto* fitter = gameObject().GetComponent<platform::ContentSizeFitter>())
        fitter->SetEnabled(false);
    if (platform::UIButton* button = toggleButton.Get()) {
        const platform::Ref<UI_Collapsible> self(this);
        clickToken_ = button->PointerClick(true)->Subscribe([self] {
            if (UI_Collapsible* c = self.Get()) c->Toggle(false);
        });
    }
    // The flag already has its value; the call is needed to give the rectangle the matching
    // length, without animation.
    if (isCollapsed)
        Collapse(true);
    else
        Expand(true);
}

void UI_Collapsible::OnDisable() {
    if (collapseOnDisable) Collapse(true);
}

void UI_Collapsible::OnDestroy() {
    tween.Kill();
    // Passing false may yield null, hence the check before unsubscribing.
    if (platform::UIButton* button = toggleButton.Get())
        if (auto* click = button->PointerClick(false)) click->Unsubscribe(clickToken_);
}

void UI_Collapsible::Toggle(bool instant) {
    if (isCollapsed)
        Expand(instant);
    else
        Collapse(instant);
}

void UI_Collapsible::Collapse(bool instant) {
    isCollapsed = true;
    const platform::RectTransform* button = toggleButtonRectTransform_.Get();
    const platform::HorizontalOrVerticalLayoutGroup* group = layoutGroup_.Get();
    // A missing button or group adds zero. A button of 40 and paddings of 10 in total give 50.
    const float length =
        (button ? button->Length(axis) : 0.0f) + (group ? group->PaddingAlong(axis) : 0.0f);
    AnimateTo(length, instant);
}

void UI_Collapsible::Expand(bool instant) {
    isCollapsed = false;
    const platform::RectTransform* button = toggleButtonRectTransform_.Get();
    const platform::RectTransform* content = contentRectTransform.Get();
    const platform::HorizontalOrVerticalLayoutGroup* group = layoutGroup_.Get();
    // Spacing counts once, for the single gap between button and content: 40 + 200 + 10 + 8 = 258.
    const float length = (button ? button->Length(axis) : 0.0f) +
                         (content ? content->Length(axis) : 0.0f) +
                         (group ? group->PaddingAlong(axis) + group->spacing : 0.0f);
    AnimateTo(length, instant);
}

void UI_Collapsible::AnimateTo(float length, bool instant) {
    platform::RectTransform* rect = rectTransform_.Get();
    if (!rect) return;
    // Stops the earlier fold even for an instant change, or it would go on overwriting the new
    // length.
    if (tween.IsActive()) tween.Kill();
    const platform::Ref<platform::RectTransform> target = rectTransform_;
    const auto along = axis;
    auto step = [target, along](float v) {
        if (platform::RectTransform* r = target.Get()) r->SetSizeWithCurrentAnchors(along, v);
    };
    // A zero-length tween would only land in the next frame; "instant" means now.
    if (instant) {
        step(length);
        return;
    }
    // Starts from the present length and takes the full animationTime even when little distance is
    // left.
    tween = engine().tweens().To(rect->Length(axis), length, animationTime, step).SetTarget(this);
}
