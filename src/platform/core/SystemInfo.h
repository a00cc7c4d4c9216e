// What the app may ask about the device it runs on. The backend or the sim runner sets it once
// at start-up, before the first scene.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

class SystemInfo {
  public:
    // The app tells Thai from every other language; a few others exist so that can be shown.
    enum class Language { English, Thai, French, Japanese };

    static Language language() { return language_; }
    static void SetLanguage(Language language) { language_ = language; }

    // "en", "th", "fr", "ja": the codes the command line and the trace use.
    static std::string_view LanguageCode(Language language);
    static std::optional<Language> ParseLanguageCode(std::string_view code);

    static std::string_view applicationIdentifier() { return "com.weaponsim.app"; }

  private:
    static inline Language language_ = Language::English;
};

}  // namespace platform
