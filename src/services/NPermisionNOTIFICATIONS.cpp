/*
 * Raises the ad adapter's flag around the permission request and lets a timer lower it again. The
 * flag and the timer apply to each call, while the request itself is made at most once.
 */
#include "services/NPermisionNOTIFICATIONS.h"

#include "ads/NGoogleAds.h"
#include "framework/VoTime.h"
#include "platform/core/Log.h"
#include "platform/services/Permissions.h"

void NPermisionNOTIFICATIONS::RequestPermissionPOST_NOTIFICATIONS() {
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->isInterShow = true;
    if (!isShowPOST_NOTIFICATIONS) {
        platform::Log::Info("RequestPermissionPOST_NOTIFICATIONS");
        platform::Permissions* permissions = platform::Permissions::Current();
        if (permissions && !permissions->HasUserAuthorizedPermission(kPermission))
            permissions->RequestUserPermission(kPermission);
        // Set even when no request was needed or no permission service exists, so later calls do
        // not ask again.
        isShowPOST_NOTIFICATIONS = true;
    }
    // A free function is one callback for every caller: a later call restarts the same timer.
    Vo::VoTime::Add(Vo::VoTime::TimeSpaceType::Game,
                    Vo::VoidDelegate::Bind<&NPermisionNOTIFICATIONS::InterShowOff>(), 1.0f, 1);
}

void NPermisionNOTIFICATIONS::InterShowOff() {
    if (NGoogleAds* ads = NGoogleAds::Instance()) ads->isInterShow = false;
}
