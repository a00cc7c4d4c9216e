/*
 * Hooks a button's click to a scale pulse and to an overridable click action. Start finds the
 * button on the same object and subscribes both; the handlers hold the widget by Ref, so a click
 * after its destruction does nothing. Lock and Unlock act through the reference Start stores and
 * do nothing while it is empty.
 */
#include "widgets/NButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TweenEngine.h"

void NButton::Start() {
    btn = gameObject().GetComponent<platform::UIButton>();
    platform::UIButton* button = btn.Get();
    if (!button) return;
    const platform::Ref<NButton> self(this);
    // Through the overridable operations, so that a derived widget's versions run.
    button->PointerClick(true)->Subscribe([self] {
        if (NButton* b = self.Get()) b->TweenScale();
    });
    button->PointerClick(true)->Subscribe([self] {
        if (NButton* b = self.Get()) b->OnClick();
    });
}

void NButton::TweenScale() {
    if (!isTween) return;
    platform::TweenEngine* tweens = platform::TweenEngine::Current();
    if (!tweens) return;
    platform::Transform& t = gameObject().transform();
    // Shrinks at once, without a tween, from whatever the scale is now: 1.0 becomes 0.8, while a
    // click at the 1.35 peak starts from 1.08.
    t.localScale = t.localScale * 0.8f;
    const platform::Ref<platform::GameObject> object(gameObject());
    auto apply = [object](platform::Vec3 s) {
        if (platform::GameObject* o = object.Get()) o->transform().localScale = s;
    };
    const platform::Vec3 grown{1.35f, 1.35f, 1.35f};
    tweens->To(t.localScale, grown, 0.25f, apply)
        .SetEase(platform::Ease::InOutBack)
        .SetTarget(&gameObject())
        .SetFamily(platform::TweenFamily::Resettable);
    // Both tweens are created now, so this delay has to match the 0.25 s length of the first for
    // the two to join. The whole pulse takes 0.4 s.
    tweens->To(grown, platform::Vec3{1.0f, 1.0f, 1.0f}, 0.15f, apply)
        .SetDelay(0.25f)
        .SetEase(platform::Ease::Linear)
        .SetTarget(&gameObject())
        .SetFamily(platform::TweenFamily::Resettable);
}

void NButton::OnClick() {
    platform::Log::Info("Click2");
}

void NButton::Lock() {
    if (platform::UIButton* b = btn.Get()) b->interactable = false;
}

void NButton::Unlock() {
    if (platform::UIButton* b = btn.Get()) b->interactable = true;
}

bool NButton::CheckLock(const std::function<void()>& callBack) {
    if (isLock && callBack) callBack();
    return isLock;
}
