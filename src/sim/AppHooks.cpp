/*
 * Fills the sim's hook table with functions that act on live objects and simulated services. Each
 * hook looks up its target when it is called, so it follows scene changes and the services current
 * at that moment. Taps by name and by list position pass the same blocker check, as a finger
 * would. Failures come back as false, and the hooks that validate their input change nothing when
 * they refuse it.
 */
#include "sim/AppHooks.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/ServiceAnswers.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/UIButton.h"
#include "screens/UI_SettingsMenuManager.h"
#include "screens/UI_WeaponSelectMenuManager.h"
#include "ui/UI_InteractionManager.h"
#include "weapons/GameManager.h"

namespace app {
namespace {

// The entries of the pick list as it stands after this frame. A rebuild leaves the old
// entries in the container until the frame ends; they come before the new ones, which are
// one per record with a model of the chosen style.
std::vector<platform::GameObject*> PickEntries() {
    std::vector<platform::GameObject*> entries;
    const UI_WeaponSelectMenuManager* menu = UI_WeaponSelectMenuManager::instance();
    const GameManager* gm = GameManager::instance();
    platform::GameObject* container = menu ? menu->weaponButtonsContainer.Get() : nullptr;
    if (!container || !gm) return entries;
    // Rifles serve for any style other than the two tested below.
    const std::vector<const WeaponData*>* list = &gm->riflesList;
    if (GameManager::selectedWeaponStyle == WeaponStyle::Saber) list = &gm->sabersList;
    if (GameManager::selectedWeaponStyle == WeaponStyle::Scifi) list = &gm->scifiWeaponsList;
    // Counts the records that should have an entry, by the same condition the list is built with:
    // a record without a prefab has none.
    std::size_t current = 0;
    for (const WeaponData* d : *list) current += d && d->weaponPrefab ? 1 : 0;
    const std::size_t n = container->childCount();
    // Takes the last `current` children. With 3 old entries and 5 new ones n is 8, so the loop
    // starts at 3. The `min` keeps the unsigned subtraction from wrapping when the container holds
    // fewer children than records; it then starts at 0.
    for (std::size_t i = n - std::min(n, current); i < n; ++i)
        entries.push_back(&container->child(i));
    return entries;
}

// While a view moves the blocker catches every tap, as it does on the phone.
bool Blocked(std::string& error) {
    const platform::Image* blocker = UI_InteractionManager::BlockerImage.Get();
    // A blocker that is absent, lets rays through or is inactive does not stop a tap.
    if (!blocker || !blocker->raycastTarget || !blocker->isActiveAndEnabled()) return false;
    error = "the blocker catches taps while a view moves; wait for it";
    return true;
}

}  // namespace

// The click and colour hooks keep a reference to `engine`, so it must outlive `hooks`. The
// screenshot hook is not filled here; the sim treats an empty one as success.
void ConnectSimHooks(platform::Engine& engine, SimHooks& hooks) {
    hooks.click = [&engine](const std::string& name, std::string& error) {
        platform::GameObject* object = engine.FindObject(name);
        platform::UIButton* button = object ? object->GetComponent<platform::UIButton>() : nullptr;
        if (!button || !button->isActiveAndEnabled() || !button->interactable) {
            error = "no active button named " + name;
            return false;
        }
        // The blocker is consulted only once the button is known to be usable, so a wrong name is
        // reported as such even while a view moves.
        return !Blocked(error) && button->Click();
    };
    hooks.pick = [](int index, std::string& error) {
        // Collected anew for each pick, since choosing another style changes the list. Index 0 is
        // the first current entry, not the first child of the container.
        const std::vector<platform::GameObject*> entries = PickEntries();
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned one.
        platform::UIButton* button =
            index >= 0 && static_cast<std::size_t>(index) < entries.size()
                ? entries[static_cast<std::size_t>(index)]->GetComponent<platform::UIButton>()
                : nullptr;
        if (!button) {
            error = "no entry " + std::to_string(index) + " in the pick list (" +
                    std::to_string(entries.size()) + " entries)";
            return false;
        }
        if (Blocked(error)) return false;
        if (!button->Click()) {
            error = "entry " + std::to_string(index) + " of the pick list cannot be clicked";
            return false;
        }
        return true;
    };
    hooks.adsFill = [](bool on, std::string&) {
        CurrentAppServices()->ads().fill = on;
        return true;
    };
    hooks.adsLatency = [](double seconds, std::string& error) {
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(seconds >= 0.0 && seconds <= 3600.0)) {
            error = "latency must be between 0 and 3600 seconds";
            return false;
        }
        CurrentAppServices()->ads().latency = static_cast<float>(seconds);
        return true;
    };
    hooks.adsShowFail = [](bool on, std::string&) {
        CurrentAppServices()->ads().showFail = on;
        return true;
    };
    hooks.remote = [](const std::string& key, const std::string& value, std::string&) {
        // Adds the key or overwrites the value it had.
        CurrentAppServices()->remote().server[key] = value;
        return true;
    };
    hooks.remoteFail = [](std::string&) {
        CurrentAppServices()->remote().failNext = true;
        return true;
    };
    hooks.remoteThrottle = [](std::string&) {
        CurrentAppServices()->remote().throttleNext = true;
        return true;
    };
    hooks.permission = [](bool granted, std::string&) {
        CurrentAppServices()->permissions().nextAnswer = granted;
        return true;
    };
    hooks.consent = [](const std::string& status, std::string& error) {
        const auto answer = platform::ParseConsentAnswer(status);
        // An unknown word leaves the earlier answer in place.
        if (!answer) {
            error = "unknown consent answer";
            return false;
        }
        CurrentAppServices()->consent().answer = *answer;
        return true;
    };
    // The picker reports the colour whether or not its view is open, as a typed colour would.
    hooks.color = [&engine](platform::Color color, std::string& error) {
        const auto* settings = engine.FindFirstObjectOfType<UI_SettingsMenuManager>();
        platform::ColorPicker* picker = settings ? settings->colorPicker.Get() : nullptr;
        if (!picker) {
            error = "no colour picker in the scene";
            return false;
        }
        picker->Pick(color);
        return true;
    };
}

}  // namespace app
