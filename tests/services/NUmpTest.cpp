#include "services/NUmp.h"

#include "services/ServicesFixture.h"

namespace {

class NUmpTest : public ServicesFixture {
  protected:
    NUmp& Ump(const char* testId = "0123456789ABCDEF0123456789ABCDEF") {
        auto& u = engine.CreateObject("NUmp").AddComponent<NUmp>();
        u.testDeviceId = testId;
        return u;
    }
    std::size_t Consent(std::string_view action) const {
        return trace.Count("consent", {{"action", action}});
    }
    std::size_t Errors() const { return trace.Count("log", {{"level", "error"}}); }
};

TEST_F(NUmpTest, UpdatesHalfASecondAfterStartWithTheTestDevice) {
    Ump();
    Seconds(0.5f);
    EXPECT_EQ(Consent("update"), 0u);
    Step(2);
    EXPECT_EQ(Consent("update"), 1u);
    const auto& r = consent.lastRequest();
    EXPECT_FALSE(r.tagForUnderAgeOfConsent);
    EXPECT_EQ(r.consentDebugSettings.debugGeography, platform::DebugGeography::EEA);
    EXPECT_EQ(r.consentDebugSettings.testDeviceHashedIds,
              std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
}

TEST_F(NUmpTest, WhatEachAnswerLeadsTo) {
    const struct {
        const char* what;
        platform::ConsentAnswer answer;
        std::size_t loads, shows, errors;
    } cases[] = {
        {"not required: one load, nothing shown", platform::ConsentAnswer::NotRequired, 1, 0, 0},
        {"update error: one error line, no load", platform::ConsentAnswer::Error, 0, 0, 1},
        {"required: the form shows", platform::ConsentAnswer::Required, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SimulatedConsent fresh;
        fresh.MakeCurrent();
        fresh.answer = c.answer;
        trace.Clear();
        NUmp& u = Ump();
        Seconds(5.0f);
        EXPECT_EQ(Consent("update"), 1u);
        EXPECT_EQ(Consent("load"), c.loads);
        EXPECT_EQ(Consent("show"), c.shows);
        EXPECT_EQ(fresh.IsShowingForm(), c.shows == 1);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(u._consentForm != nullptr, c.loads == 1);
        if (c.errors) {
            EXPECT_EQ(trace.Select("log", {{"level", "error"}})[0]->Str("msg"),
                      "Error 1: the consent information could not be updated");
        }
        engine.DestroyImmediate(u.gameObject());
    }
}

TEST_F(NUmpTest, ADismissedFormComesBackWhileConsentIsStillRequired) {
    consent.answer = platform::ConsentAnswer::Required;
    Ump();
    Seconds(2.0f);
    ASSERT_TRUE(consent.IsShowingForm());
    ASSERT_TRUE(consent.Dismiss());
    EXPECT_FALSE(consent.IsShowingForm());
    Seconds(1.0f);
    EXPECT_TRUE(consent.IsShowingForm()) << "loaded and shown again at once";
    EXPECT_EQ(Consent("show"), 2u);

    // Once the user has chosen, the fresh form finds nothing to ask and stays unshown.
    ASSERT_TRUE(consent.Agree());
    Seconds(2.0f);
    EXPECT_FALSE(consent.IsShowingForm());
    EXPECT_EQ(Consent("load"), 3u);
    EXPECT_EQ(Consent("show"), 2u);
    EXPECT_EQ(consent.GetConsentStatus(), platform::ConsentStatus::Obtained);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(NUmpTest, WithoutATestDeviceIdTheRequestCarriesNoDebugSettings) {
    Ump("");
    Seconds(1.0f);
    EXPECT_EQ(consent.lastRequest().consentDebugSettings.debugGeography,
              platform::DebugGeography::Disabled);
    EXPECT_TRUE(consent.lastRequest().consentDebugSettings.testDeviceHashedIds.empty());
}

}  // namespace
