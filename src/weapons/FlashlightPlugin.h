// The bridge to the torch plugin on the Java side: static "on" and "off", each given the
// host's current activity. Failures of the Java side are not caught; they reach the caller.
#pragma once

#include <optional>
#include <string>

#include "platform/java/JavaBridge.h"
#include "ui/Singleton.h"

class FlashlightPlugin : public Singleton<FlashlightPlugin> {
  public:
    std::string torchPluginClassName = "com.weaponsim.torch.TorchPlugin";
    std::string hostActivityClassName = "com.weaponsim.app.PlayerActivity";

    // Before Start, without a bridge or without the plugin class, these do nothing.
    void TurnOn() { CallTorch("on"); }
    void TurnOff() { CallTorch("off"); }

  protected:
    void Start() override;

  private:
    void CallTorch(std::string_view method);
    // Looked up afresh on every call: the host may replace its activity at any time.
    platform::JavaHandle CurrentActivity() const;

    std::optional<platform::JavaClassRef> javaObject;
};
