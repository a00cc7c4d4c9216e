#include "app/AppServices.h"

#include <string>

#include "ads/AppOpenAdManager.h"
#include "platform/services/AppLinks.h"

namespace app {

AppServices::AppServices()
    : bridge_(std::string(kHostActivityClass), std::string(kTorchClass), torch_),
      previous_(platform::JavaBridge::Current()) {
    platform::JavaBridge::SetCurrent(&bridge_);
    ads_.MakeCurrent();
    remote_.MakeCurrent();
}

AppServices::~AppServices() {
    if (platform::JavaBridge::Current() == &bridge_) platform::JavaBridge::SetCurrent(previous_);
    // The app-open manager belongs to this start's SDK.
    AppOpenAdManager::Reset();
    platform::AppLinks::ClearApplicationId();
}

}  // namespace app
