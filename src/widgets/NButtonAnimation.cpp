/*
 * Plays a two-step scale pulse on each click of the button on the same object. Start subscribes
 * NTween to the click and does nothing if there is no button. NTween grows the object for 0.1 s,
 * and that tween's completion starts the 0.1 s return, so the second step needs no delay of its
 * own.
 */
#include "widgets/NButtonAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TweenEngine.h"
#include "platform/ui/UIButton.h"

void NButtonAnimation::Start() {
    auto* button = gameObject().GetComponent<platform::UIButton>();
    if (!button) return;
    button->PointerClick(true)->Subscribe([self = platform::Ref<NButtonAnimation>(this)] {
        if (NButtonAnimation* b = self.Get()) b->NTween();
    });
}

void NButtonAnimation::NTween() {
    platform::TweenEngine* tweens = platform::TweenEngine::Current();
    if (!tweens) return;
    const platform::Ref<platform::GameObject> object(gameObject());
    auto apply = [object](platform::Vec3 s) {
        if (platform::GameObject* o = object.Get()) o->transform().localScale = s;
    };
    const platform::Vec3 big{1.2f, 1.2f, 0.0f};
    tweens->To(gameObject().transform().localScale, big, 0.1f, apply)
        .SetEase(platform::Ease::InOutBounce)
        .SetTarget(&gameObject())
        .SetFamily(platform::TweenFamily::Resettable)
        .OnComplete([object, apply, big] {
            // Engine and object are looked up again because either may have gone while the first
            // tween ran.
            platform::TweenEngine* t = platform::TweenEngine::Current();
            platform::GameObject* o = object.Get();
            if (!t || !o) return;
            t->To(big, platform::Vec3{1.0f, 1.0f, 0.0f}, 0.1f, apply)
                .SetTarget(o)
                .SetFamily(platform::TweenFamily::Resettable);
        });
}
