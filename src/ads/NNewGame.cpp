/*
 * Tracks the bar started last and parks it; Start saves the resting place first, because
 * HideSideBar computes the parked position from it.
 */
#include "ads/NNewGame.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TweenEngine.h"

namespace {

platform::Ref<NNewGame>& InstanceRef() {
    static platform::Ref<NNewGame> instance;
    return instance;
}

}  // namespace

NNewGame* NNewGame::Instance() {
    return InstanceRef().Get();
}

void NNewGame::SetInstance(NNewGame* bar) {
    InstanceRef() = bar;
}

void NNewGame::Start() {
    SetInstance(this);
    const platform::Vec3 p = gameObject().transform().localPosition;
    endPosX = p.x;
    endPosY = p.y;
    HideSideBar();
}

void NNewGame::HideSideBar() {
    // Goes to the opposite side at twice the distance: a resting x of 300 parks at -600.
    gameObject().transform().localPosition = {-2.0f * endPosX, endPosY, 0.0f};
    if (platform::TweenEngine* tweens = platform::TweenEngine::Current())
        tweens->KillFamily(platform::TweenFamily::Resettable);
}
