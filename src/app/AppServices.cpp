#include "app/AppServices.h"

#include <string>

#include "platform/java/DesktopJavaBridge.h"

namespace app {

AppServices::AppServices(const JavaBackend& backend)
    : bridge_(backend ? backend(torch_)
                      : std::make_unique<platform::DesktopJavaBridge>(
                            std::string(kHostActivityClass), std::string(kTorchClass), torch_)),
      previous_(platform::JavaBridge::Current()) {
    if (!bridge_) throw platform::JavaException("the Java backend made no bridge");
    platform::JavaBridge::SetCurrent(bridge_.get());
}

AppServices::~AppServices() {
    if (platform::JavaBridge::Current() == bridge_.get())
        platform::JavaBridge::SetCurrent(previous_);
}

}  // namespace app
