/*
 * Builds the pick list by copying weaponButtonPrefab once for each usable record and filling the
 * copy through its reference holder. Each entry's click handler carries its record to
 * OnWeaponClicked, which chooses the dojo by style. Building the list selects no weapon by itself.
 */
#include "screens/UI_WeaponSelectMenuManager.h"

#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "screens/UI_SaberDojoManager.h"
#include "screens/UI_ShootingDojoManager.h"
#include "screens/UI_WeaponButtonReferenceHolder.h"
#include "ui/DelayedCallManager.h"

namespace {

// The rank follows from the style alone, so all rifles read A; styles other than rifle and saber
// read SS.
std::string_view RankText(WeaponStyle style) {
    switch (style) {
        case WeaponStyle::Rifle:
            return "A";
        case WeaponStyle::Saber:
            return "S";
        default:
            return "SS";
    }
}

}  // namespace

void UI_WeaponSelectMenuManager::OnWeaponClicked(const WeaponData& record) {
    // Sabers have a dojo of their own and every other style goes to the shooting dojo. If the dojo
    // in question has no instance, the click does nothing.
    if (record.weaponType == WeaponStyle::Saber) {
        if (UI_SaberDojoManager* dojo = UI_SaberDojoManager::instance())
            dojo->ChangeWeapon(record.weaponPrefab);
    } else if (UI_ShootingDojoManager* dojo = UI_ShootingDojoManager::instance()) {
        dojo->ChangeWeapon(record.weaponPrefab);
    }
}

void UI_WeaponSelectMenuManager::SetupUI(const std::vector<const WeaponData*>& weaponsList) {
    platform::GameObject* container = weaponButtonsContainer.Get();
    // Runs before the loop so that only the previous entries are marked for removal, not the ones
    // added below.
    if (container) engine().DestroyChildren(*container);

    for (const WeaponData* record : weaponsList) {
        if (!record) continue;
        // Tested before the container, so a missing prefab is logged even when there is no list to
        // fill.
        if (!record->weaponPrefab) {
            platform::Log::Info(record->weaponName + " prefab is missing.");
            continue;
        }
        if (!weaponButtonPrefab || !container) continue;
        platform::GameObject& entry = engine().Instantiate(*weaponButtonPrefab, container);
        auto* holder = entry.GetComponent<UI_WeaponButtonReferenceHolder>();
        if (!holder) continue;
        if (platform::Image* image = holder->weaponImage.Get()) image->sprite = record->weaponImage;
        if (platform::Label* name = holder->weaponNameText.Get()) name->SetText(record->weaponName);
        if (platform::Label* rank = holder->weaponRankText.Get())
            rank->SetText(RankText(record->weaponType));
        // The handler keeps the record's pointer, not a copy: the records must outlive the
        // buttons, while the vector passed in need not.
        if (platform::UIButton* button = holder->button.Get())
            button->PointerClick(true)->Subscribe([record] { OnWeaponClicked(*record); });
    }

    if (DelayedCallManager* delayed = DelayedCallManager::instance()) {
        // Captures the scroll reference instead of this, so the call does not depend on the menu
        // still existing a frame later.
        delayed->DelayedFramesCall(1, [scroll = scrollRect] {
            // The first update lays out the new entries, so the position is set against their real
            // height; the second applies the move in the same frame. Position 1 is the top of the
            // list.
            platform::Canvas::ForceUpdateCanvases();
            if (platform::ScrollRect* s = scroll.Get()) s->SetVerticalNormalizedPosition(1.0f);
            platform::Canvas::ForceUpdateCanvases();
        });
    }
}
