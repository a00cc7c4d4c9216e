// What the desktop build puts where the phone has Java and its SDKs: the torch lamp and the
// bridge that drives it, the simulated ads network and remote configuration server. One set
// lives for each start of the app and is the process's current set while it lives.
#pragma once

#include <string_view>

#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/TorchDevice.h"
#include "platform/services/MobileAds.h"
#include "platform/services/RemoteConfig.h"

namespace app {

class AppServices {
  public:
    // The scene's torch plugin is given the same names, so its calls reach this bridge.
    static constexpr std::string_view kHostActivityClass = "com.weaponsim.app.PlayerActivity";
    static constexpr std::string_view kTorchClass = "com.weaponsim.torch.TorchPlugin";

    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    platform::TorchDevice& torch() { return torch_; }
    platform::SimulatedMobileAds& ads() { return ads_; }
    platform::SimulatedRemoteConfig& remote() { return remote_; }

  private:
    platform::TorchDevice torch_;
    platform::DesktopJavaBridge bridge_;
    platform::JavaBridge* previous_;
    platform::SimulatedMobileAds ads_;
    platform::SimulatedRemoteConfig remote_;
};

}  // namespace app
