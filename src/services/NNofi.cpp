/*
 * Keeps one reminder time in the settings under kKey and schedules a local notification for it.
 * Start decodes the stored code into local time. A time still ahead is scheduled again as it
 * stands; a past, absent or unreadable one is replaced by now plus nextMin minutes, which is
 * encoded and stored. Both routes end in ScheduleNotificationForiOSWithMessage, which adds the
 * title in the current language.
 */
#include "services/NNofi.h"

#include <string>

#include "platform/core/DateTimeCode.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/services/LocalNotifications.h"
#include "services/NLocalization.h"

namespace DateTimeCode = platform::DateTimeCode;
using platform::DateTime;

void NNofi::Start() {
    platform::SettingsStore* store = platform::SettingsStore::Current();
    const platform::WallClock& clock = engine().clock();

    // A local code holds its instant: it reads back with the offset in force at that instant.
    const std::string stored = store ? store->GetString(kKey, "0") : "0";
    // Stays zero when the text does not parse; DecodeText below then reports the problem.
    std::int64_t storedOffset = 0;
    if (const auto code = DateTimeCode::ParseDecimal(stored)) {
        // The mask keeps only the tick bits. It is applied to an unsigned value because a code
        // with its top bit set reads as a negative number.
        const auto instant =
            static_cast<std::int64_t>(static_cast<std::uint64_t>(*code) & DateTimeCode::kTicksMask);
        // The clock answers in seconds and the decoder wants ticks: a zone seven hours ahead gives
        // 25200 seconds, multiplied by the ticks in one second.
        storedOffset = clock.UtcOffsetSecondsAt({instant}) * DateTime::kTicksPerSecond;
    }
    const DateTimeCode::DecodedText decoded = DateTimeCode::DecodeText(stored, storedOffset);
    switch (decoded.problem) {
        case DateTimeCode::TextProblem::None:
            break;
        case DateTimeCode::TextProblem::NotDecimal:
            platform::Log::Error("Nnofi is not a decimal date code; treated as absent");
            break;
        case DateTimeCode::TextProblem::OutOfRange:
            platform::Log::Error("Nnofi is a date code out of range; treated as absent");
            break;
    }
    // A code that could not be decoded becomes time zero, which lies before now and so leads to a
    // new reminder.
    const DateTime storedTime = decoded.local.value_or(DateTime{0});
    platform::Log::Info("Start Set Nofi");

    const DateTime now = clock.LocalNow();
    auto message = [this] {
        return NLocalization::CheckLanguage() == NLocalization::Language::Thai ? msg : msgEng;
    };
    // A time equal to now still counts as ahead. The setting is not rewritten here, so repeated
    // starts keep the same reminder instead of pushing it back.
    if (storedTime.ticks >= now.ticks) {
        ScheduleNotificationForiOSWithMessage(message(), storedTime);
        return;
    }
    platform::Log::Info("Set Nofi");
    NLocalization::CheckLanguage();
    // Minutes become seconds: a nextMin of 90 adds 5400.
    DateTime next = now.AddSeconds(static_cast<double>(nextMin) * 60.0);
    // Clamped before encoding, so a very large or negative nextMin cannot put the time outside 0
    // to kMaxTicks.
    if (next.ticks > DateTimeCode::kMaxTicks) next.ticks = DateTimeCode::kMaxTicks;
    if (next.ticks < 0) next.ticks = 0;
    // The offset of that day, not today's: a daylight-saving change may lie between.
    const std::int64_t offset = platform::LocalNotifications::UtcOffsetTicksAt(clock, next);
    // Stored before scheduling and whether or not a notification service exists, so the next start
    // finds this time.
    if (store) store->SetString(kKey, std::to_string(DateTimeCode::EncodeLocal(next, offset)));
    ScheduleNotificationForiOSWithMessage(message(), next);
}

void NNofi::ScheduleNotificationForiOSWithMessage(std::string_view text,
                                                  platform::DateTime fireDate) {
    platform::LocalNotifications* notifications = platform::LocalNotifications::Current();
    if (!notifications) return;
    const bool thai = NLocalization::CheckLanguage() == NLocalization::Language::Thai;
    notifications->Schedule({thai ? title : titleEng, std::string(text), fireDate});
}
