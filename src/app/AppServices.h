// What the desktop build puts where the phone has Java and its SDKs: the torch lamp and the
// bridge that drives it, the simulated ads network and remote configuration server, the
// consent service, runtime permissions, the push service and local notifications. One set
// lives for each start of the app and is the process's current set while it lives.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/java/JavaBridge.h"
#include "platform/java/TorchDevice.h"
#include "platform/services/Consent.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/MobileAds.h"
#include "platform/services/Permissions.h"
#include "platform/services/Push.h"
#include "platform/services/RemoteConfig.h"

namespace app {

// Makes the bridge of one start of the app, given that start's torch lamp.
using JavaBackend =
    std::function<std::unique_ptr<platform::JavaBridge>(platform::TorchDevice& torch)>;

class AppServices {
  public:
    // The scene's torch plugin is given the same names, so its calls reach this bridge.
    static constexpr std::string_view kHostActivityClass = "com.weaponsim.app.PlayerActivity";
    static constexpr std::string_view kTorchClass = "com.weaponsim.torch.TorchPlugin";

    // An empty backend gives the in-process desktop bridge. A backend may throw
    // platform::JavaException.
    explicit AppServices(const JavaBackend& backend = {});
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    platform::TorchDevice& torch() { return torch_; }
    platform::JavaBridge& bridge() { return *bridge_; }
    platform::SimulatedMobileAds& ads() { return ads_; }
    platform::SimulatedRemoteConfig& remote() { return remote_; }
    platform::SimulatedConsent& consent() { return consent_; }
    platform::SimulatedPermissions& permissions() { return permissions_; }
    platform::SimulatedPush& push() { return push_; }
    platform::LocalNotifications& notifications() { return notifications_; }

  private:
    platform::TorchDevice torch_;
    std::unique_ptr<platform::JavaBridge> bridge_;
    platform::JavaBridge* previous_;
    platform::SimulatedMobileAds ads_;
    platform::SimulatedRemoteConfig remote_;
    platform::SimulatedConsent consent_;
    platform::SimulatedPermissions permissions_;
    platform::SimulatedPush push_;
    platform::LocalNotifications notifications_;
};

}  // namespace app
