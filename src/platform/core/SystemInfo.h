// What the app may ask about the device it runs on. The backend or the sim runner sets it once
// at start-up, before the first scene.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

class SystemInfo {
  public:
    enum class Language { English, Thai };

    static Language language() { return language_; }
    static void SetLanguage(Language language) { language_ = language; }

    // "en" and "th", the codes the command line and the trace use.
    static std::string_view LanguageCode(Language language);
    static std::optional<Language> ParseLanguageCode(std::string_view code);

    static std::string_view applicationIdentifier() { return "com.weaponsim.app"; }

  private:
    static inline Language language_ = Language::English;
};

}  // namespace platform
