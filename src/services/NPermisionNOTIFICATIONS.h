// Asks once per process for the notification permission and, for the moment of the system
// dialog, keeps the app-open ad from greeting the user when the app comes back: the ad
// adapter's `isInterShow` is raised at each call and lowered by one shared one-second timer of
// the Game time space.
#pragma once

#include <string_view>

#include "platform/core/Component.h"

class NPermisionNOTIFICATIONS : public platform::Component {
  public:
    static constexpr std::string_view kPermission = "android.permission.POST_NOTIFICATIONS";
    static inline bool isShowPOST_NOTIFICATIONS = false;

    void RequestPermissionPOST_NOTIFICATIONS();

  protected:
    void Start() override { RequestPermissionPOST_NOTIFICATIONS(); }

  private:
    static void InterShowOff();
};
