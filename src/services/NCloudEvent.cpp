/*
 * Forwards event names to the platform's analytics, either bare or with one integer.
 */
#include "services/NCloudEvent.h"

#include "platform/core/GameObject.h"
#include "platform/services/Analytics.h"

void NCloudEvent::SendEventCloud(std::string_view eventName) {
    platform::Analytics::LogEvent(eventName);
}

void NCloudEvent::SendEventCloudPara(std::string_view eventName, int value) {
    // The name is passed twice, as the event and as its parameter's key.
    platform::Analytics::LogEvent(eventName, eventName, value);
}

void NCloudEvent::SendEventCloudStatic(std::string_view eventName) {
    platform::Analytics::LogEvent(eventName);
}
