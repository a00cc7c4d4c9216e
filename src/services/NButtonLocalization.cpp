/*
 * Chooses between two stored texts by the app's language, leaving objects without a label alone.
 */
#include "services/NButtonLocalization.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "services/NLocalization.h"

void NButtonLocalization::SetText() {
    platform::Label* label = gameObject().GetComponent<platform::Label>();
    if (!label) return;
    label->SetText(NLocalization::CheckLanguage() == NLocalization::Language::Thai ? thai : eng);
}
