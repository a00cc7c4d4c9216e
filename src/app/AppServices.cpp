/*
 * Builds one start's set of simulated services and makes it current; destruction puts the earlier
 * Java bridge back and resets the app-open manager.
 */
#include "app/AppServices.h"

#include <string>

#include "ads/AppOpenAdManager.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/services/AppLinks.h"

namespace app {

AppServices::AppServices(const JavaBackend& backend)
    : bridge_(backend ? backend(torch_)
                      : std::make_unique<platform::DesktopJavaBridge>(
                            std::string(kHostActivityClass), std::string(kTorchClass), torch_)),
      previous_(platform::JavaBridge::Current()) {
    // Thrown before SetCurrent, so a backend that returns null leaves the current bridge as it
    // was.
    if (!bridge_) throw platform::JavaException("the Java backend made no bridge");
    platform::JavaBridge::SetCurrent(bridge_.get());
    ads_.MakeCurrent();
    remote_.MakeCurrent();
    consent_.MakeCurrent();
    permissions_.MakeCurrent();
    push_.MakeCurrent();
    notifications_.MakeCurrent();
}

AppServices::~AppServices() {
    // If another bridge has become current meanwhile, it is left in place.
    if (platform::JavaBridge::Current() == bridge_.get())
        platform::JavaBridge::SetCurrent(previous_);
    // The app-open manager belongs to this start's SDK.
    AppOpenAdManager::Reset();
    platform::AppLinks::ClearApplicationId();
}

}  // namespace app
