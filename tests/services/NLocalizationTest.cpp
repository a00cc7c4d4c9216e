/*
 * Checks how the app picks Thai or English. The choice is made when NLocalization is created or
 * when CheckLanguage is first called, and a static flag then holds it for the process. A label's
 * NButtonLocalization applies the chosen text only when it starts, one step later. Since the flag
 * outlives the objects, a test that wants a new decision has to clear it.
 */
#include "services/NLocalization.h"

#include "platform/ui/Label.h"
#include "services/NButtonLocalization.h"
#include "services/ServicesFixture.h"

namespace {

using Language = platform::SystemInfo::Language;

class NLocalizationTest : public ServicesFixture {
  protected:
    platform::Label& Labelled() {
        platform::GameObject& o = engine.CreateObject("PlayCaption");
        auto& label = o.AddComponent<platform::Label>();
        // A placeholder that neither language uses, so a label that has not started yet can be
        // told from a translated one.
        label.SetText("...");
        auto& l = o.AddComponent<NButtonLocalization>();
        l.thai = "เล่น";
        l.eng = "PLAY";
        return label;
    }
};

TEST_F(NLocalizationTest, TheDeviceLanguageAndTheKeyChooseTheText) {
    // A stored 1 gives English and logs nothing, even on a Thai device. A stored 0 acts like an
    // absent key: Thai devices get Thai, while French falls back to English.
    const struct {
        Language device;
        int isSetLanguage;  // -1: absent
        const char* text;
        const char* log;  // "" for none
    } cases[] = {
        {Language::Thai, -1, "เล่น", "Thai"},       {Language::Thai, 0, "เล่น", "Thai"},
        {Language::Thai, 1, "PLAY", ""},           {Language::English, -1, "PLAY", "English"},
        {Language::French, -1, "PLAY", "English"}, {Language::Japanese, 1, "PLAY", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::SystemInfo::LanguageCode(c.device)) + " " +
                     std::to_string(c.isSetLanguage));
        platform::SystemInfo::SetLanguage(c.device);
        store.DeleteAll();
        if (c.isSetLanguage >= 0) store.SetInt("isSetLanguage", c.isSetLanguage);
        // Without this the first case's decision would hold for all the later ones.
        NLocalization::isSetLanguage = false;
        trace.Clear();
        auto& loc = engine.CreateObject("NLocalization").AddComponent<NLocalization>();
        platform::Label& label = Labelled();
        EXPECT_TRUE(NLocalization::isSetLanguage) << "decided on creation";
        EXPECT_EQ(label.text(), "...") << "the text waits for the label's start";
        Step(1);
        EXPECT_EQ(label.text(), c.text);
        const auto logs = Logs();
        EXPECT_EQ(logs, *c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
        engine.DestroyImmediate(loc.gameObject());
        engine.DestroyImmediate(label.gameObject());
    }
}

TEST_F(NLocalizationTest, AskingBeforeAnyComponentDecidesOnTheSpot) {
    platform::SystemInfo::SetLanguage(Language::Thai);
    // Guards the premise: with the flag already set, the call below would prove nothing about
    // deciding on demand.
    ASSERT_FALSE(NLocalization::isSetLanguage);
    EXPECT_EQ(NLocalization::CheckLanguage(), Language::Thai);
    EXPECT_TRUE(NLocalization::isSetLanguage);
    // Decided for the process: a changed device language is not picked up by a label.
    platform::SystemInfo::SetLanguage(Language::English);
    platform::Label& label = Labelled();
    Step(1);
    EXPECT_EQ(label.text(), "เล่น");
}

}  // namespace
