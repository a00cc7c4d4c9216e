// The app speaks Thai to a device whose system language is Thai and English to every other.
// The language is decided once per process (again, with the same answer, by each further
// component); the settings integer "isSetLanguage" = 1 forces English.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SystemInfo.h"

class NLocalization : public platform::Component {
  public:
    using Language = platform::SystemInfo::Language;

    static inline Language NLanguage = Language::English;
    static inline bool isSetLanguage = false;

    static void SetLocalization();
    // Decides the language first when it has not been decided in this process.
    static Language CheckLanguage();

  protected:
    void Awake() override { SetLocalization(); }
};
