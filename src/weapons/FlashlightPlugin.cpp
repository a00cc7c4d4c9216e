#include "weapons/FlashlightPlugin.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/java/DesktopJavaBridge.h"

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

// The same for a bridge known by its type, so the release is a direct call.
template <typename Bridge>
class BridgeLocal {
  public:
    BridgeLocal(Bridge& bridge, platform::JavaHandle handle) : bridge_(bridge), handle_(handle) {}
    ~BridgeLocal() {
        if (handle_) bridge_.Release(handle_);
    }
    BridgeLocal(const BridgeLocal&) = delete;
    BridgeLocal& operator=(const BridgeLocal&) = delete;

    platform::JavaHandle get() const { return handle_; }

  private:
    Bridge& bridge_;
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
        return;
    }
    platform::JavaBridge* bridge = platform::JavaBridge::Current();
    resolved_ = {bridge,
                 dynamic_cast<platform::DesktopJavaBridge*>(bridge),
                 bridge->ResolveClass(hostActivityClassName),
                 bridge->ResolveStaticField("currentActivity"),
                 bridge->ResolveStaticMethod("on"),
                 bridge->ResolveStaticMethod("off")};
}

platform::JavaHandle FlashlightPlugin::CurrentActivity() const {
    const platform::JavaClassRef hostClass(hostActivityClassName);
    return hostClass.GetStaticObject("currentActivity");
}

// The steps of CurrentActivity and the call through the plugin class, by the resolved ids.
// Inlined into CallTorch: a held saber comes through here every frame.
template <typename Bridge>
[[gnu::always_inline]] inline void FlashlightPlugin::CallTorchBy(Bridge& bridge, bool on) const {
    platform::JavaHandle activity;
    {
        const BridgeLocal<Bridge> host(bridge, bridge.FindClass(resolved_.hostClass));
        if (!host.get())
            throw platform::JavaException("ClassNotFoundException: " + hostActivityClassName);
        activity = bridge.GetStaticObjectField(host.get(), resolved_.activity);
    }
    const BridgeLocal<Bridge> held(bridge, activity);
    bridge.CallStaticVoid(javaObject->handle(), on ? resolved_.on : resolved_.off,
                          std::span<const platform::JavaHandle>(&activity, 1));
}

void FlashlightPlugin::CallTorch(bool on) {
    platform::JavaBridge* bridge = platform::JavaBridge::Current();
    if (!javaObject || !bridge) return;
    if (bridge == resolved_.bridge) {
        if (resolved_.desktop)
            CallTorchBy(*resolved_.desktop, on);
        else
            CallTorchBy(*bridge, on);
        return;
    }
    const LocalHandle activity(CurrentActivity());
    javaObject->CallStatic(on ? "on" : "off", activity.get());
}
