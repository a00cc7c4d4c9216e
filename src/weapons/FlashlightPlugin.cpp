#include "weapons/FlashlightPlugin.h"

#include <string>

#include "platform/core/Log.h"

namespace {

// Releases a local handle when the call through it throws, too.
class LocalHandle {
  public:
    explicit LocalHandle(platform::JavaHandle handle) : handle_(handle) {}
    ~LocalHandle() {
        if (handle_)
            if (platform::JavaBridge* bridge = platform::JavaBridge::Current())
                bridge->Release(handle_);
    }
    LocalHandle(const LocalHandle&) = delete;
    LocalHandle& operator=(const LocalHandle&) = delete;

    platform::JavaHandle get() const { return handle_; }

  private:
    platform::JavaHandle handle_;
};

}  // namespace

void FlashlightPlugin::Start() {
    if (!platform::JavaBridge::Current()) return;
    // Start has no caller to hand a failure to: uncaught, a missing plugin class would end the
    // app in its first frame. Without the class the torch calls do nothing.
    try {
        javaObject.emplace(torchPluginClassName);
    } catch (const platform::JavaException& e) {
        platform::Log::Error(std::string("Torch plugin unavailable: ") + e.what());
    }
}

platform::JavaHandle FlashlightPlugin::CurrentActivity() const {
    const platform::JavaClassRef hostClass(hostActivityClassName);
    return hostClass.GetStaticObject("currentActivity");
}

void FlashlightPlugin::CallTorch(std::string_view method) {
    if (!javaObject || !platform::JavaBridge::Current()) return;
    const LocalHandle activity(CurrentActivity());
    javaObject->CallStatic(method, activity.get());
}
