/*
 * Checks the consent flow from the first update request to a form that is answered. NUmp waits
 * half a second after its start, asks for an update, loads a form unless the update fails, and
 * shows it only while consent is required. A form that is closed leads to another load, so
 * dismissing it brings it back until the user agrees. The last test measures the buttons of the
 * visible form on canvases of different shapes.
 */
#include "services/NUmp.h"

#include "platform/ui/Canvas.h"
#include "services/ServicesFixture.h"

namespace {

class NUmpTest : public ServicesFixture {
  protected:
    // The identifier is assigned before the component's first step, so the request made half a
    // second later already carries it. An empty one leaves the debug settings off.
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
    // Half a second of steps is not quite enough, because the component starts only once the
    // engine steps; two more frames bring the request.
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
    // Loading and showing are counted separately: an answer of not required still loads one form
    // but never shows it.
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
        // A new consent service for each case, so an answer or a form from the previous one cannot
        // carry over.
        platform::SimulatedConsent fresh;
        fresh.MakeCurrent();
        fresh.answer = c.answer;
        trace.Clear();
        NUmp& u = Ump();
        // Well beyond the initial half second, so the whole chain has finished and a second,
        // unwanted request would show up in the counts.
        Seconds(5.0f);
        EXPECT_EQ(Consent("update"), 1u);
        EXPECT_EQ(Consent("load"), c.loads);
        EXPECT_EQ(Consent("show"), c.shows);
        EXPECT_EQ(fresh.IsShowingForm(), c.shows == 1);
        EXPECT_EQ(Errors(), c.errors);
        // The component keeps the form it loaded even when it is not shown; only the failed update
        // leaves it without one.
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
    // One load at the start, one after the dismissal and one after the agreement make three, while
    // only the first two forms were shown.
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

// The form's buttons keep their size in the units of the screen's canvas, however the canvas
// is shaped: side by side where there is room, else one above the other, never overlapping.
TEST_F(NUmpTest, TheFormsButtonsKeepTheirSizeOnEveryScreen) {
    auto& canvas = engine.CreateObject("Canvas").AddComponent<platform::Canvas>();
    // The form has to be on screen, since its buttons are looked up by name while it is showing.
    consent.answer = platform::ConsentAnswer::Required;
    Ump();
    Seconds(2.0f);
    ASSERT_TRUE(consent.IsShowingForm());
    const struct {
        const char* what;
        platform::Vec2 units;
        bool sideBySide;
    } screens[] = {{"landscape", {1280, 720}, true},
                   {"a phone on its side", {865, 400}, true},
                   {"a phone upright", {400, 711}, false}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.what);
        // The canvas changes under a form that is already open; the step gives the layout a frame
        // to follow.
        canvas.referenceSize = s.units;
        Step(1);
        const platform::ScreenRect a = engine.FindObject("ConsentAgree")->transform().rect;
        const platform::ScreenRect d = engine.FindObject("ConsentDismiss")->transform().rect;
        for (const platform::ScreenRect& r : {a, d}) {
            // Rectangles are fractions of the screen, so they are multiplied by the canvas size to
            // get units. A button of 192 units is 0.15 of a width of 1280 but 0.48 of a width of
            // 400, where two of them would leave only 16 units for margins and gap.
            EXPECT_NEAR(r.w * s.units.x, 192.0f, 0.5f);
            EXPECT_NEAR(r.h * s.units.y, 72.0f, 0.5f);
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.w, 1.0f);
            EXPECT_LE(r.y + r.h, 1.0f);
        }
        // Equal tops mean one row. In either arrangement the agree button comes first, on the left
        // or above.
        EXPECT_EQ(a.y == d.y, s.sideBySide);
        EXPECT_TRUE(a.x + a.w <= d.x || a.y + a.h <= d.y) << "the buttons overlap";
    }
}

}  // namespace
