/*
 * Switches a pooled copy on and off. Activate turns the scene object on before its hook runs;
 * Deactivate runs the hook while the object is still on, hands the copy to its list and clears
 * isActive last.
 */
#include "framework/VoPoolObject.h"

#include "framework/VoPoolList.h"
#include "platform/core/GameObject.h"

namespace Vo {

void VoPoolObject::AddDelegates(VoidDelegate _onActivate, VoidDelegate _onDeactivate) {
    onActivate = _onActivate;
    onDeactivate = _onDeactivate;
}

void VoPoolObject::SetPoolInfo(VoPoolList& poolList, std::string objectName) {
    gameObject().SetActive(false);
    activeList = &poolList;
    name = std::move(objectName);
}

VoPoolList* VoPoolObject::ActiveList() const {
    return activeList.Get();
}

void VoPoolObject::Activate() {
    isActive = true;
    gameObject().SetActive(true);
    if (onActivate) onActivate();
}

void VoPoolObject::Deactivate() {
    if (!isActive) return;
    Recycle();
    if (VoPoolList* list = activeList.Get()) list->SwitchToFree(*this);
    isActive = false;
}

// Touches neither isActive nor the list.
void VoPoolObject::Recycle() {
    if (onDeactivate) onDeactivate();
    gameObject().SetActive(false);
}

}  // namespace Vo
