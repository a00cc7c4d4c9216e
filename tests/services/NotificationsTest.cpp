/*
 * Covers the notification permission, the start of the push service and the daily local
 * notification. Asking for permission raises a flag for one second, which keeps the app-open ad
 * from appearing when the user returns from the system dialog. NNofi stores its due time under the
 * key Nnofi as a signed date code, reads it back at the next start, and either keeps it or arms a
 * new one. Most of the tests therefore set the clock and its offset, run the component, and decode
 * what was stored.
 */
#include "framework/VoTime.h"
#include "platform/core/DateTimeCode.h"
#include "services/NNofi.h"
#include "services/NPermisionNOTIFICATIONS.h"
#include "services/NPush.h"
#include "services/ServicesFixture.h"

namespace {

using platform::DateTime;
// An hour in ticks, the unit in which offsets are passed to the date code decoder.
constexpr std::int64_t kHour = 3600 * DateTime::kTicksPerSecond;

class NotificationsTest : public ServicesFixture {
  protected:
    NPermisionNOTIFICATIONS& Permission() {
        return engine.CreateObject("NPermisionNOTIFICATIONS")
            .AddComponent<NPermisionNOTIFICATIONS>();
    }
    std::size_t Requests() const { return trace.Count("permission", {{"action", "request"}}); }
    // The delay is in minutes, so the default of 1440 is one day. Both languages are filled in,
    // and the app's language decides which pair is posted.
    NNofi& Nofi(int nextMin = 1440) {
        auto& n = engine.CreateObject("NNofi").AddComponent<NNofi>();
        n.nextMin = nextMin;
        n.title = "ดูดวง";
        n.msg = "มาดูดวงกัน";
        n.titleEng = "Horoscope";
        n.msgEng = "Come and see your stars";
        return n;
    }
    // The component starts a frame or so after the clock was set: within a second is on time.
    static bool SameSecond(DateTime a, DateTime b) {
        const std::int64_t d = a.ticks - b.ticks;
        return d > -DateTime::kTicksPerSecond && d < DateTime::kTicksPerSecond;
    }
    // The fallback is not a number, so a key that was never written fails to decode instead of
    // passing for a date.
    std::string Stored() const { return store.GetString("Nnofi", "absent"); }
    // Decodes with a fixed offset of seven hours, so it suits only tests that set the clock to
    // that offset. A bad code fails the expectation, and the default date returned then matches no
    // expected time.
    DateTime StoredLocal() const {
        const auto d = platform::DateTimeCode::DecodeText(Stored(), 7 * kHour);
        EXPECT_EQ(d.problem, platform::DateTimeCode::TextProblem::None) << Stored();
        return d.local.value_or(DateTime{});
    }
};

TEST_F(NotificationsTest, ThePermissionIsAskedOnceAndHoldsTheAppOpenAdForASecond) {
    Permission();
    Step(1);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_TRUE(InterShow());
    EXPECT_TRUE(Logged("RequestPermissionPOST_NOTIFICATIONS"));
    Seconds(0.5f);
    // A second component half a second later raises the flag again and re-arms the one timer.
    Permission();
    Step(1);
    EXPECT_EQ(Requests(), 1u) << "once per process";
    EXPECT_EQ(trace.Count("log", {{"msg", "RequestPermissionPOST_NOTIFICATIONS"}}), 1u);
    // The second component restarted the second, so the flag still stands here and falls within
    // the next 0.2 s, at 1.1 s after the restart.
    Seconds(0.9f);
    EXPECT_TRUE(InterShow()) << "1.4 s after the first call, 0.9 s after the second";
    Seconds(0.2f);
    EXPECT_FALSE(InterShow());
    EXPECT_EQ(Vo::VoTime::Singleton().TimerCount(), 0u) << "one timer, fired once";
    EXPECT_EQ(trace.Count("permission", {{"result", "granted"}}), 1u);
}

TEST_F(NotificationsTest, AnAuthorisedPermissionAsksNothingButStillRaisesTheFlag) {
    // Granted beforehand, so no request is made, yet the flag goes up and comes down after a
    // second just as it does with a dialog.
    permissions.Grant(NPermisionNOTIFICATIONS::kPermission);
    Permission();
    Step(1);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(InterShow());
    EXPECT_TRUE(NPermisionNOTIFICATIONS::isShowPOST_NOTIFICATIONS);
    Seconds(1.1f);
    EXPECT_FALSE(InterShow());
}

TEST_F(NotificationsTest, TheReturnFromThePermissionDialogShowsNoAppOpenAd) {
    ReadyAdManager();
    // A plain return from the background greets the user with the app-open ad...
    engine.SetPaused(true);
    engine.SetPaused(false);
    ASSERT_EQ(Ads("app_open", "show"), 1u);
    ads.CloseFullScreen();
    Seconds(1.0f);
    // ...the return from the permission dialog does not.
    permissions.nextAnswer = false;
    Permission();
    Seconds(0.7f);
    EXPECT_EQ(trace.Count("permission", {{"result", "denied"}}), 1u);
    // One resume comes from the plain return above and one from the dialog. The ad count below
    // stays at 1, so only the first of them showed an ad.
    EXPECT_EQ(trace.Count("app", {{"state", "resume"}}), 2u);
    EXPECT_EQ(Ads("app_open", "show"), 1u);
    EXPECT_TRUE(Logged("isInterShow True"));
}

TEST_F(NotificationsTest, WithoutASystemDialogTheRequestIsAnsweredWithTheAppInFront) {
    permissions.dialogPausesApp = false;  // a desktop
    Permission();
    Seconds(0.7f);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(trace.Count("permission", {{"result", "granted"}}), 1u);
    // With no dialog in front the app never loses focus, so the answer has to arrive without a
    // pause or a resume.
    EXPECT_EQ(trace.Count("app", {{"state", "pause"}}), 0u);
    EXPECT_FALSE(engine.paused());
}

TEST_F(NotificationsTest, PushStartsThreeSecondsAfterItsSceneStarts) {
    auto& p = engine.CreateObject("NPush").AddComponent<NPush>();
    p.AppID = "01234567-89ab-4cde-8f01-23456789abcd";
    // Three seconds after creation is still just too early, since the delay runs from the
    // component's start; the next two steps complete it.
    Seconds(3.0f);
    EXPECT_EQ(push.initializeCount, 0);
    Step(2);
    EXPECT_EQ(push.initializeCount, 1);
    EXPECT_EQ(push.appId, p.AppID);
    EXPECT_EQ(trace.Count("push", {{"action", "initialize"}}), 1u);
    // An id of the wrong form never reaches the service.
    push.Initialize("not-a-uuid; rm -rf /");
    // The count stays at 1 because the malformed id is refused before it is counted as an
    // initialization.
    EXPECT_EQ(push.initializeCount, 1);
    EXPECT_EQ(trace.Count("push", {{"action", "refused"}}), 1u);
}

TEST_F(NotificationsTest, NnofiIsWrittenOnFirstLaunchAndKeptOnTheSameDay) {
    SetClock(DateTime::FromCivil(2026, 1, 1, 12, 0, 0), 7);  // 19:00 in Bangkok
    NNofi& first = Nofi();
    Step(1);
    EXPECT_TRUE(Logged("Start Set Nofi"));
    EXPECT_TRUE(Logged("Set Nofi"));
    EXPECT_TRUE(SameSecond(StoredLocal(), DateTime::FromCivil(2026, 1, 2, 19, 0, 0)))
        << "local, a day on";
    // The code keeps the kind of time in its top bits. For a local time the sign bit is set, so
    // the number is negative.
    EXPECT_LT(std::stoll(Stored()), 0) << "a local code";
    const std::string written = Stored();
    engine.DestroyImmediate(first.gameObject());

    // Later the same day: nothing changes.
    trace.Clear();
    // This is 03:00 on 2 January in Bangkok. The stored time of 19:00 that day is still 16 hours
    // ahead, so it is kept.
    Clock().Set(DateTime::FromCivil(2026, 1, 1, 20, 0, 0));
    Nofi();
    Step(1);
    EXPECT_TRUE(Logged("Start Set Nofi"));
    EXPECT_FALSE(Logged("Set Nofi"));
    EXPECT_EQ(Stored(), written);

    // A day later the time has passed and is re-armed from now.
    trace.Clear();
    // Now it is 20:00 local time, an hour past the stored 19:00, so the new time is a day from
    // now, at 20:00 on 3 January.
    Clock().Set(DateTime::FromCivil(2026, 1, 2, 13, 0, 0));
    Nofi();
    Step(1);
    EXPECT_TRUE(Logged("Set Nofi"));
    EXPECT_TRUE(SameSecond(StoredLocal(), DateTime::FromCivil(2026, 1, 3, 20, 0, 0)));
}

// A day ahead lies across the change to summer time: the code holds the instant of 13:00
// summer time (11:00 UTC), and reads back as 13:00, whatever today's offset is.
TEST_F(NotificationsTest, NnofiUsesTheOffsetOfTheDayItNames) {
    SetClock(DateTime::FromCivil(2026, 3, 28, 12, 0, 0), 1);  // 13:00 winter time
    // From 01:00 UTC on 29 March the offset is two hours instead of one, which falls between
    // arming and the due time.
    Clock().AddOffsetChange(DateTime::FromCivil(2026, 3, 29, 1, 0, 0), 2 * 3600);
    // The day is added on the local clock, 13:00 to 13:00. Only 23 hours really pass, from 12:00
    // UTC to 11:00 UTC.
    const DateTime dueLocal = DateTime::FromCivil(2026, 3, 29, 13, 0, 0);
    NNofi& first = Nofi();
    Step(1);
    // Made unsigned so that the mask works on the plain bits of a negative code; what remains
    // after masking is the UTC instant in ticks.
    const auto code = static_cast<std::uint64_t>(std::stoll(Stored()));
    const DateTime instant{static_cast<std::int64_t>(code & platform::DateTimeCode::kTicksMask)};
    EXPECT_TRUE(SameSecond(instant, DateTime::FromCivil(2026, 3, 29, 11, 0, 0)))
        << instant.ToIso8601();
    ASSERT_TRUE(notifications.pending());
    EXPECT_TRUE(SameSecond(notifications.pending()->localTime, dueLocal));
    engine.DestroyImmediate(first.gameObject());

    // Read back on the same day: still due at 13:00 summer time, not at 12:00.
    notifications.Cancel();
    trace.Clear();
    // Today's offset is still one hour. Applied to the stored 11:00 UTC it would give 12:00, so
    // the reader has to use the offset of the due day.
    Clock().Set(DateTime::FromCivil(2026, 3, 28, 14, 0, 0));
    Nofi();
    Step(1);
    EXPECT_FALSE(Logged("Set Nofi"));
    ASSERT_TRUE(notifications.pending());
    EXPECT_TRUE(SameSecond(notifications.pending()->localTime, dueLocal))
        << notifications.pending()->localTime.ToIso8601();
}

TEST_F(NotificationsTest, AStoredTextThatIsNoDateCodeIsTreatedAsAbsent) {
    SetClock(DateTime::FromCivil(2026, 1, 1, 12, 0, 0), 7);
    // The text of twenty nines does not fit a signed 64-bit integer and is reported like a word.
    // The last two do fit, but lie outside the range of dates.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"tomorrow", "Nnofi is not a decimal date code; treated as absent"},
        {"", "Nnofi is not a decimal date code; treated as absent"},
        {"99999999999999999999", "Nnofi is not a decimal date code; treated as absent"},
        {"9223372036854775807", "Nnofi is a date code out of range; treated as absent"},
        {"3155378976000000000", "Nnofi is a date code out of range; treated as absent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        trace.Clear();
        // The key exists in every case, even with an empty text, so an error is logged, and the
        // notification is then armed as on a first launch.
        store.SetString("Nnofi", c.text);
        NNofi& n = Nofi();
        Step(1);
        EXPECT_TRUE(Logged(c.error));
        EXPECT_TRUE(Logged("Set Nofi")) << "re-armed";
        EXPECT_TRUE(SameSecond(StoredLocal(), DateTime::FromCivil(2026, 1, 2, 19, 0, 0)));
        engine.DestroyImmediate(n.gameObject());
    }
}

TEST_F(NotificationsTest, TheStoredNotificationIsPostedAtItsTimeInTheAppsLanguage) {
    SetClock(DateTime::FromCivil(2026, 1, 1, 12, 0, 0), 7);
    for (const auto language :
         {platform::SystemInfo::Language::Thai, platform::SystemInfo::Language::English}) {
        SCOPED_TRACE(platform::SystemInfo::LanguageCode(language));
        platform::SystemInfo::SetLanguage(language);
        // The language is decided once per process, so the second pass would stay Thai without
        // this reset.
        NLocalization::isSetLanguage = false;
        // Removes the time stored by the previous pass, so this one arms its own.
        store.DeleteKey("Nnofi");
        Clock().Set(DateTime::FromCivil(2026, 1, 1, 12, 0, 0));
        trace.Clear();
        NNofi& n = Nofi(1);
        // The component starts a frame after the clock is set, so its minute is not quite over
        // after 60 seconds; the extra tenth of a second completes it.
        Seconds(60.0f);
        EXPECT_EQ(trace.Count("notification"), 0u);
        Seconds(0.1f);
        const auto posted = trace.Select("notification");
        ASSERT_EQ(posted.size(), 1u);
        const bool thai = language == platform::SystemInfo::Language::Thai;
        EXPECT_EQ(posted[0]->Str("title"), thai ? "ดูดวง" : "Horoscope");
        EXPECT_EQ(posted[0]->Str("message"), thai ? "มาดูดวงกัน" : "Come and see your stars");
        // Noon UTC is 19:00 at an offset of seven hours, and one minute of delay makes 19:01.
        EXPECT_EQ(posted[0]->Str("time"), "2026-01-01T19:01:00+07:00");
        // Once posted, the notification is no longer pending, so it cannot go out a second time.
        EXPECT_FALSE(notifications.pending().has_value());
        engine.DestroyImmediate(n.gameObject());
    }
}

}  // namespace
