// The bridge off the phone: a small in-process stand-in for the Java side. It knows the
// host activity class (static field "currentActivity") and the torch plugin class (static
// "on"/"off" taking the activity), both by configurable class names, and drives a
// TorchDevice. Unknown classes, methods, fields or a wrong argument throw JavaException, as
// the real bridge would.
#pragma once

#include <cstdint>
#include <string>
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
    int liveHandles() const override { return live_; }

    // Knobs for tests: make the activity lookup fail, count calls.
    void SetActivityAvailable(bool available) { activityAvailable_ = available; }
    int staticCalls() const { return staticCalls_; }

  private:
    enum class Kind : std::uint8_t { HostClass, TorchClass, Activity };
    // A local handle: a slot of the table below plus the generation the slot had when the
    // handle was made, so a released handle never names what reuses its slot.
    struct Local {
        std::uint32_t generation = 0;
        Kind kind = Kind::Activity;
        bool live = false;
    };
    struct CachedClass {
        std::string name;
        Kind kind;
    };
    JavaHandle NewHandle(Kind kind);
    const Kind* Lookup(JavaHandle h) const {
        const std::uint64_t low = h.value & 0xFFFFFFFFu;
        if (low == 0 || low > locals_.size()) return nullptr;
        const Local& l = locals_[low - 1];
        return l.live && l.generation == (h.value >> 32) ? &l.kind : nullptr;
    }

    std::string hostActivityClass_;
    std::string torchClass_;
    TorchDevice& torch_;
    // Classes resolved by name once, as a JNI binding keeps them in global references.
    std::vector<CachedClass> classes_;
    // Local handles live for one call; slots are reused so the per-frame torch calls
    // allocate nothing.
    std::vector<Local> locals_;
    std::vector<std::uint32_t> freeLocals_;
    int live_ = 0;
    bool activityAvailable_ = true;
    int staticCalls_ = 0;
};

}  // namespace platform
