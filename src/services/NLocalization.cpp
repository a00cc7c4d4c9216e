/*
 * Works out the app's language and keeps it in static members shared by the whole process.
 * CheckLanguage decides on first use, so callers need not wait for a component's Awake.
 */
#include "services/NLocalization.h"

#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"

namespace {

const char* LanguageName(NLocalization::Language language) {
    switch (language) {
        case NLocalization::Language::Thai:
            return "Thai";
        case NLocalization::Language::French:
            return "French";
        case NLocalization::Language::Japanese:
            return "Japanese";
        // Leaves the switch to share the final return, which also covers values outside the
        // enumerators.
        case NLocalization::Language::English:
            break;
    }
    return "English";
}

}  // namespace

void NLocalization::SetLocalization() {
    const platform::SettingsStore* store = platform::SettingsStore::Current();
    // A missing store, a missing key or a value other than 1 leaves the choice to the system
    // language.
    if (store && store->GetInt("isSetLanguage", 0) == 1) {
        NLanguage = Language::English;
    } else {
        NLanguage =
            platform::SystemInfo::language() == Language::Thai ? Language::Thai : Language::English;
        platform::Log::Info(LanguageName(NLanguage));
    }
    isSetLanguage = true;
}

NLocalization::Language NLocalization::CheckLanguage() {
    if (!isSetLanguage) SetLocalization();
    return NLanguage;
}
