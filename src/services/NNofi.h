// Keeps the time of the next local notification in the settings string "Nnofi" (the decimal
// text of a 64-bit date-time code) and re-arms it `nextMin` minutes ahead whenever the stored
// time has passed. The stored time is handed to the platform to be posted, with the title and
// message of the app's language.
//
// A stored text that is not a decimal integer, or a code whose time cannot be represented,
// reads as no time at all: the notification is re-armed, with an error line saying so.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/WallClock.h"

class NNofi : public platform::Component {
  public:
    static constexpr std::string_view kKey = "Nnofi";

    std::string title = "revavื้orู่";
    std::string msg = "มาดูดวงกันสิ อาจจะเจอเนื้อคู่วันนี้ก็ได้นะ";
    std::string titleEng = "revavื้orู่";
    std::string msgEng = "มาดูดวงกันสิ อาจจะเจอเนื้อคู่วันนี้ก็ได้นะ";
    int nextMin = 1440;

    // The posting hook: hands `text` to the platform's local notifications for `fireDate`
    // (local time), under the title of the app's language.
    void ScheduleNotificationForiOSWithMessage(std::string_view text, platform::DateTime fireDate);

  protected:
    void Start() override;
};
