#include "app/AppServices.h"

#include <string>

namespace app {

AppServices::AppServices()
    : bridge_(std::string(kHostActivityClass), std::string(kTorchClass), torch_),
      previous_(platform::JavaBridge::Current()) {
    platform::JavaBridge::SetCurrent(&bridge_);
}

AppServices::~AppServices() {
    if (platform::JavaBridge::Current() == &bridge_) platform::JavaBridge::SetCurrent(previous_);
}

}  // namespace app
