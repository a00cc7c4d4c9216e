// The bridge off the phone: a small in-process stand-in for the Java side. It knows the
// host activity class (static field "currentActivity") and the torch plugin class (static
// "on"/"off" taking the activity), both by configurable class names, and drives a
// TorchDevice. Unknown classes, methods, fields or a wrong argument throw JavaException, as
// the real bridge would.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/java/JavaBridge.h"
#include "platform/java/TorchDevice.h"

namespace platform {

class DesktopJavaBridge final : public JavaBridge {
  public:
    DesktopJavaBridge(std::string hostActivityClass, std::string torchClass, TorchDevice& torch);

    JavaHandle FindClass(std::string_view dottedName) override;
    void CallStaticVoid(JavaHandle cls, std::string_view method,
                        std::span<const JavaHandle> args) override;
    JavaHandle GetStaticObjectField(JavaHandle cls, std::string_view field) override;
    void Release(JavaHandle handle) override;
    int liveHandles() const override { return static_cast<int>(live_.size()); }

    // Knobs for tests: make the activity lookup fail, count calls.
    void SetActivityAvailable(bool available) { activityAvailable_ = available; }
    int staticCalls() const { return staticCalls_; }

  private:
    enum class Kind { HostClass, TorchClass, Activity };
    JavaHandle NewHandle(Kind kind);
    const Kind* Lookup(JavaHandle h) const;

    std::string hostActivityClass_;
    std::string torchClass_;
    TorchDevice& torch_;
    // Local handles live for one call: a short flat list keeps the per-frame torch calls
    // free of allocation.
    std::vector<std::pair<std::uint64_t, Kind>> live_;
    std::uint64_t next_ = 1;
    bool activityAvailable_ = true;
    int staticCalls_ = 0;
};

}  // namespace platform
