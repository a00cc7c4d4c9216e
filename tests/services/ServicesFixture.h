// The ads fixture plus the app services' simulated platform: consent, permissions, push and
// local notifications, with the once-per-process switches reset for each test.
#pragma once

#include "ads/AdsFixture.h"
#include "ads/NGoogleAds.h"
#include "platform/services/Consent.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Permissions.h"
#include "platform/services/Push.h"
#include "services/NLocalization.h"
#include "services/NPermisionNOTIFICATIONS.h"

class ServicesFixture : public AdsFixture {
  protected:
    ServicesFixture() {
        consent.MakeCurrent();
        permissions.MakeCurrent();
        push.MakeCurrent();
        notifications.MakeCurrent();
        NLocalization::isSetLanguage = false;
        NLocalization::NLanguage = NLocalization::Language::English;
        NPermisionNOTIFICATIONS::isShowPOST_NOTIFICATIONS = false;
        previousLanguage_ = platform::SystemInfo::language();
    }
    ~ServicesFixture() override { platform::SystemInfo::SetLanguage(previousLanguage_); }

    platform::ManualClock& Clock() { return static_cast<platform::ManualClock&>(engine.clock()); }
    // A clock at `utc` whose local time is `offsetHours` ahead.
    void SetClock(platform::DateTime utc, int offsetHours) {
        engine.SetClock(std::make_unique<platform::ManualClock>(utc, offsetHours * 3600));
    }
    bool InterShow() { return NGoogleAds::Instance()->isInterShow; }

    platform::SimulatedConsent consent;
    platform::SimulatedPermissions permissions;
    platform::SimulatedPush push;
    platform::LocalNotifications notifications;

  private:
    platform::SystemInfo::Language previousLanguage_;
};
