#include "ui/UI_ActivatorManager.h"

#include "platform/core/Time.h"
#include "platform/ui/UIView.h"

namespace {

// A destroyed host counts as inactive.
bool IsActive(const platform::Ref<platform::GameObject>& object) {
    const platform::GameObject* o = object.Get();
    return o && o->activeInHierarchy();
}

}  // namespace

void UI_ActivatorManager::SetActive(platform::GameObject* target, bool isActive,
                                    bool instantAction) {
    if (!target) return;
    if (auto* view = target->GetComponent<platform::UIView>()) {
        if (isActive)
            view->Show(instantAction);
        else
            view->Hide(instantAction);
        return;
    }
    target->SetActive(isActive);
}

void UI_ActivatorManager::SetActive(platform::GameObject* target, platform::GameObject* host,
                                    float delay) {
    StopAllRoutines();
    StartRoutine(ActivateAfterHost(target, host, delay));
}

platform::Routine UI_ActivatorManager::ActivateAfterHost(platform::Ref<platform::GameObject> target,
                                                         platform::Ref<platform::GameObject> host,
                                                         float delay) {
    bool activated = false;
    while (!activated) {
        if (!target) co_return;  // nothing left to show
        if (IsActive(host)) {
            const double start = platform::Time::timeAsDouble();
            // Within the tolerance that waits and tweens use, so that a delay met by a sum of
            // 32-bit frame times a hair short does not take one frame more.
            while (platform::Time::timeAsDouble() - start + platform::kTimeTolerance < delay &&
                   IsActive(host)) {
                const platform::GameObject* t = target.Get();
                if (!t) co_return;
                if (t->activeInHierarchy()) {
                    activated = true;
                    break;
                }
                co_await platform::NextFrame{};
            }
            if (IsActive(host)) {
                activated = true;
                SetActive(target.Get(), true, false);
            }
        }
        co_await platform::NextFrame{};
    }
}
