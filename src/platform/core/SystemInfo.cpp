/*
 * Converts between the Language enum and short text codes: any value without its own case falls
 * through to "en", while text that matches no code exactly yields nullopt rather than a default.
 */
#include "platform/core/SystemInfo.h"

namespace platform {

std::string_view SystemInfo::LanguageCode(Language language) {
    switch (language) {
        case Language::Thai:
            return "th";
        case Language::French:
            return "fr";
        case Language::Japanese:
            return "ja";
        case Language::English:
            break;
    }
    return "en";
}

std::optional<SystemInfo::Language> SystemInfo::ParseLanguageCode(std::string_view code) {
    if (code == "en") return Language::English;
    if (code == "th") return Language::Thai;
    return std::nullopt;
}

}  // namespace platform
