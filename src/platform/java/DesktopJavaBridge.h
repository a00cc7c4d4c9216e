// The bridge off the phone: a small in-process stand-in for the Java side. It knows the
// host activity class (static field "currentActivity") and the torch plugin class (static
// "on"/"off" taking the activity), both by configurable class names, and drives a
// TorchDevice. Unknown classes, methods, fields or a wrong argument throw JavaException, as
// the real bridge would.
//
// The calls by id are defined here, so a caller that holds this class (it is final) makes
// them without a virtual call: a held saber makes five of them every frame.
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
    // Unknown handles are ignored so that cleanup paths need not know what already went.
    void Release(JavaHandle handle) override {
        if (!Lookup(handle)) return;
        const auto slot = static_cast<std::uint32_t>((handle.value & 0xFFFFFFFFu) - 1);
        Local& l = locals_[slot];
        l.handle &= kGenerationMask;
        l.nextFree = freeHead_;
        freeHead_ = slot;
        --live_;
    }
    int liveHandles() const override { return live_; }

    // An id here is the name's id with what the name means to this bridge in its top bits.
    JavaClassId ResolveClass(std::string_view dottedName) override {
        return JavaClassId{Describe(dottedName)};
    }
    JavaFieldId ResolveStaticField(std::string_view field) override {
        return JavaFieldId{Describe(field)};
    }
    JavaMethodId ResolveStaticMethod(std::string_view method) override {
        return JavaMethodId{Describe(method)};
    }
    JavaHandle FindClass(JavaClassId cls) override {
        const std::uint32_t m = cls.value >> kMeaningShift;
        if (m & kHostClass) return NewHandle(Kind::HostClass);
        if (m & kTorchClass) return NewHandle(Kind::TorchClass);
        return FindClass(NameOf(cls.value & kNameMask));  // fails as the name does
    }
    JavaHandle GetStaticObjectField(JavaHandle cls, JavaFieldId field) override {
        const Kind* kind = Lookup(cls);
        if (!kind || *kind != Kind::HostClass ||
            !((field.value >> kMeaningShift) & kActivityField) || !activityAvailable_)
            return GetStaticObjectField(cls, NameOf(field.value & kNameMask));  // fails alike
        return NewHandle(Kind::Activity);
    }
    void CallStaticVoid(JavaHandle cls, JavaMethodId method,
                        std::span<const JavaHandle> args) override {
        const std::uint32_t m = method.value >> kMeaningShift;
        const Kind* kind = Lookup(cls);
        const Kind* arg = args.size() == 1 ? Lookup(args[0]) : nullptr;
        if (!kind || *kind != Kind::TorchClass || !(m & (kOn | kOff)) || !arg ||
            *arg != Kind::Activity)
            return CallStaticVoid(cls, NameOf(method.value & kNameMask), args);  // fails alike
        ++staticCalls_;
        torch_.SetOn((m & kOn) != 0);
    }
    using JavaBridge::CallStaticVoid;
    using JavaBridge::FindClass;
    using JavaBridge::GetStaticObjectField;

    // Knobs for tests: make the activity lookup fail, count calls.
    void SetActivityAvailable(bool available) { activityAvailable_ = available; }
    int staticCalls() const { return staticCalls_; }

  private:
    enum class Kind : std::uint8_t { HostClass, TorchClass, Activity };
    // What a resolved name means to this bridge, a bit for each use it has.
    static constexpr std::uint32_t kHostClass = 1, kTorchClass = 2, kActivityField = 4, kOn = 8,
                                   kOff = 16;
    static constexpr int kMeaningShift = 24;
    static constexpr std::uint32_t kNameMask = (1u << kMeaningShift) - 1;
    static constexpr std::uint32_t kNoSlot = ~0u;
    // A local handle: a slot of the table below plus the generation the slot had when the
    // handle was made, so a released handle never names what reuses its slot. A slot holds
    // the handle it stands for while that is live, else its last generation alone (a low half
    // of 0, which no handle has) and the next free slot. 16 bytes, so a look-up indexes by a
    // shift.
    static constexpr std::uint64_t kGenerationMask = ~std::uint64_t{0xFFFFFFFFu};
    struct Local {
        std::uint64_t handle = 0;
        std::uint32_t nextFree = kNoSlot;
        Kind kind = Kind::Activity;
    };
    static_assert(sizeof(Local) == 16);
    struct CachedClass {
        std::string name;
        Kind kind;
    };
    JavaHandle NewHandle(Kind kind) {
        std::uint32_t slot = freeHead_;
        if (slot != kNoSlot) {
            freeHead_ = locals_[slot].nextFree;
        } else {
            slot = slots_;
            locals_.emplace_back();
            ++slots_;
        }
        Local& l = locals_[slot];
        // The generation counts up in 32 bits, wrapping as it always has.
        l.handle =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>((l.handle >> 32) + 1)) << 32) |
            (slot + 1u);
        l.kind = kind;
        ++live_;
        return JavaHandle{l.handle};
    }
    const Kind* Lookup(JavaHandle h) const {
        const std::uint64_t slot = (h.value & 0xFFFFFFFFu) - 1;  // the null handle: out of range
        if (slot >= slots_) return nullptr;
        const Local& l = locals_[slot];
        return l.handle == h.value ? &l.kind : nullptr;
    }
    std::uint32_t Describe(std::string_view name);

    std::string hostActivityClass_;
    std::string torchClass_;
    TorchDevice& torch_;
    // Classes resolved by name once, as a JNI binding keeps them in global references.
    std::vector<CachedClass> classes_;
    // Local handles live for one call; slots are reused so the per-frame torch calls
    // allocate nothing.
    std::vector<Local> locals_;
    std::uint32_t slots_ = 0;  // locals_.size(), one load on every look-up
    std::uint32_t freeHead_ = kNoSlot;
    int live_ = 0;
    bool activityAvailable_ = true;
    int staticCalls_ = 0;
};

}  // namespace platform
