/*
 * Initializes push after a delay, doing nothing without a service or an `AppID`.
 */
#include "services/NPush.h"

#include "platform/services/Push.h"

platform::Routine NPush::Init() {
    co_await platform::WaitForSeconds(3.0f);
    platform::PushService* push = platform::PushService::DefaultInstance();
    if (push && !AppID.empty()) push->Initialize(AppID);
}
