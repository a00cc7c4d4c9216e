/*
 * Switches the interaction flag, the blocker image and the back-button service together, through
 * static state shared by all callers.
 */
#include "ui/UI_InteractionManager.h"

#include "platform/core/GameObject.h"
#include "platform/ui/BackButton.h"

void UI_InteractionManager::Awake() {
    BlockerImage = gameObject().GetComponent<platform::Image>();
    // Needs BlockerImage set first, since the switch reaches the image through it.
    EnableInteraction();
}

void UI_InteractionManager::EnableInteraction() {
    InteractionEnabled = true;
    if (platform::Image* blocker = BlockerImage.Get()) blocker->raycastTarget = false;
    platform::BackButton::EnableByForce();
}

void UI_InteractionManager::DisableInteraction() {
    InteractionEnabled = false;
    if (platform::Image* blocker = BlockerImage.Get()) blocker->raycastTarget = true;
    platform::BackButton::Disable();
}
