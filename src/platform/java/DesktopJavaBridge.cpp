#include "platform/java/DesktopJavaBridge.h"

#include <utility>

namespace platform {

DesktopJavaBridge::DesktopJavaBridge(std::string hostActivityClass, std::string torchClass,
                                     TorchDevice& torch)
    : hostActivityClass_(std::move(hostActivityClass)),
      torchClass_(std::move(torchClass)),
      torch_(torch) {
    live_.reserve(16);
}

JavaHandle DesktopJavaBridge::NewHandle(Kind kind) {
    const JavaHandle h{next_++};
    live_.push_back({h.value, kind});
    return h;
}

const DesktopJavaBridge::Kind* DesktopJavaBridge::Lookup(JavaHandle h) const {
    for (const auto& [value, kind] : live_)
        if (value == h.value) return &kind;
    return nullptr;
}

JavaHandle DesktopJavaBridge::FindClass(std::string_view dottedName) {
    if (dottedName == hostActivityClass_) return NewHandle(Kind::HostClass);
    if (dottedName == torchClass_) return NewHandle(Kind::TorchClass);
    throw JavaException("ClassNotFoundException: " + std::string(dottedName));
}

void DesktopJavaBridge::CallStaticVoid(JavaHandle cls, std::string_view method,
                                       std::span<const JavaHandle> args) {
    ++staticCalls_;
    const Kind* kind = Lookup(cls);
    if (!kind || *kind == Kind::Activity)
        throw JavaException("NullPointerException: not a live class handle");
    if (*kind != Kind::TorchClass || (method != "on" && method != "off"))
        throw JavaException("NoSuchMethodError: " + std::string(method));
    const Kind* arg = args.size() == 1 ? Lookup(args[0]) : nullptr;
    if (!arg || *arg != Kind::Activity)
        throw JavaException("IllegalArgumentException: " + std::string(method) +
                            " takes the current activity");
    torch_.SetOn(method == "on");
}

JavaHandle DesktopJavaBridge::GetStaticObjectField(JavaHandle cls, std::string_view field) {
    const Kind* kind = Lookup(cls);
    if (!kind || *kind == Kind::Activity)
        throw JavaException("NullPointerException: not a live class handle");
    if (*kind != Kind::HostClass || field != "currentActivity")
        throw JavaException("NoSuchFieldError: " + std::string(field));
    if (!activityAvailable_) throw JavaException("NullPointerException: no current activity");
    return NewHandle(Kind::Activity);
}

// Unknown handles are ignored so that cleanup paths need not know what already went.
void DesktopJavaBridge::Release(JavaHandle handle) {
    std::erase_if(live_, [&](const auto& e) { return e.first == handle.value; });
}

}  // namespace platform
