// The bridge to the torch plugin on the Java side: static "on" and "off", each given the
// host's current activity. Failures of the Java side are not caught; they reach the caller.
//
// A held saber switches the torch on every frame, so the class, field and method names are
// resolved once at Start and each call goes by the ids, straight to the desktop bridge when
// that is the one in use; the bridge is still asked the same things in the same order.
#pragma once

#include <optional>
#include <string>

#include "platform/java/JavaBridge.h"
#include "ui/Singleton.h"

namespace platform {
class DesktopJavaBridge;
}

class FlashlightPlugin : public Singleton<FlashlightPlugin> {
  public:
    // Read at Start.
    std::string torchPluginClassName = "com.weaponsim.torch.TorchPlugin";
    std::string hostActivityClassName = "com.weaponsim.app.PlayerActivity";

    // Before Start, without a bridge or without the plugin class, these do nothing.
    void TurnOn() { CallTorch(true); }
    void TurnOff() { CallTorch(false); }

  protected:
    void Start() override;

  private:
    void CallTorch(bool on);
    template <typename Bridge>
    void CallTorchBy(Bridge& bridge, bool on) const;
    // Looked up afresh on every call: the host may replace its activity at any time.
    platform::JavaHandle CurrentActivity() const;

    std::optional<platform::JavaClassRef> javaObject;
    // The names as the bridge that was current at Start resolved them; another bridge made
    // current later is called by name.
    struct Resolved {
        platform::JavaBridge* bridge = nullptr;
        platform::DesktopJavaBridge* desktop = nullptr;  // the same bridge, when it is that one
        platform::JavaClassId hostClass;
        platform::JavaFieldId activity;
        platform::JavaMethodId on, off;
    };
    Resolved resolved_;
};
