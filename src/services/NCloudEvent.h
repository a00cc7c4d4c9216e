// The small analytics sender that app code and scene bindings use.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

class NCloudEvent : public platform::Component {
  public:
    void SendEventCloud(std::string_view eventName);
    // The one integer parameter is named like the event.
    static void SendEventCloudPara(std::string_view eventName, int value);
    static void SendEventCloudStatic(std::string_view eventName);
};
