// The torch plugin's lamp, shown on a TorchDevice: the desktop build's stand-in for the LED.
// It registers the native side of the Java listener com.weaponsim.torch.NativeLamp and hands
// the plugin one, so every change of the Java lamp reaches the device (and the trace) during
// the call that made it. Destruction takes the listener back.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

#include "platform/java/JniJavaBridge.h"
#include "platform/java/TorchDevice.h"

namespace platform {

class JniTorchLamp {
  public:
    static constexpr std::string_view kLampClass = "com.weaponsim.torch.NativeLamp";

    // Throws JavaException when the plugin or the lamp class is missing.
    JniTorchLamp(JniJavaBridge& bridge, std::string_view pluginClass, TorchDevice& torch);
    ~JniTorchLamp();
    JniTorchLamp(const JniTorchLamp&) = delete;
    JniTorchLamp& operator=(const JniTorchLamp&) = delete;

  private:
    void SetListener(jobject listener);

    JNIEnv* env_;
    JniJavaBridge& bridge_;
    std::string listenerSignature_;
    jclass plugin_ = nullptr;  // global
    jobject lamp_ = nullptr;   // global
};

// The JNI bridge with the lamp on `torch`: what the app runs when it is asked to use JNI.
class JniLampBridge final : public JniJavaBridge {
  public:
    JniLampBridge(JNIEnv* env, std::string_view pluginClass, TorchDevice& torch)
        : JniJavaBridge(env), lamp_(*this, pluginClass, torch) {}

  private:
    JniTorchLamp lamp_;
};

}  // namespace platform
