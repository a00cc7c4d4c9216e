/*
 * Deactivates the component's own object from Awake; nothing here switches it back on.
 */
#include "widgets/NCheckOSDisable.h"

#include "platform/core/GameObject.h"

void NCheckOSDisable::Awake() {
    if (isDisableAndriod) gameObject().SetActive(false);
}
