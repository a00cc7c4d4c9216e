/*
 * Answers calls by name with string comparisons, and turns names into ids whose top bits already
 * hold the results of those comparisons. The header's calls by id test these bits and come back to
 * the functions here when a check does not pass, so both forms throw the same errors. The kind
 * stored with a handle decides which calls accept it.
 */
#include "platform/java/DesktopJavaBridge.h"

#include <utility>

namespace platform {
namespace {

// Out of line and marked cold: a held saber calls through here every frame, and the failure
// paths' string building would otherwise sit in the way of the calls that succeed.
[[noreturn, gnu::cold, gnu::noinline]] void Throw(std::string_view what, std::string_view name = {},
                                                  std::string_view tail = {}) {
    std::string message(what);
    message.append(name).append(tail);
    throw JavaException(message);
}

}  // namespace

DesktopJavaBridge::DesktopJavaBridge(std::string hostActivityClass, std::string torchClass,
                                     TorchDevice& torch)
    : hostActivityClass_(std::move(hostActivityClass)),
      torchClass_(std::move(torchClass)),
      torch_(torch) {
    locals_.reserve(16);
}

std::uint32_t DesktopJavaBridge::Describe(std::string_view name) {
    const std::uint32_t id = Intern(name);
    // The id shares 32 bits with the meaning, which starts at bit 24, so an id above 16777215
    // would spill into it.
    if (id > kNameMask) Throw("OutOfMemoryError: too many names");
    std::uint32_t m = 0;
    if (name == hostActivityClass_) m |= kHostClass;
    if (name == torchClass_) m |= kTorchClass;
    if (name == "currentActivity") m |= kActivityField;
    if (name == "on") m |= kOn;
    if (name == "off") m |= kOff;
    // If "on" is the first name interned, this gives 1 | (8 << 24), which is 0x08000001.
    return id | (m << kMeaningShift);
}

JavaHandle DesktopJavaBridge::FindClass(std::string_view dottedName) {
    // Only names that were found are kept, so an unknown class throws on every call. A hit still
    // makes a new handle, which the caller has to release.
    for (const CachedClass& c : classes_)
        if (c.name == dottedName) return NewHandle(c.kind);
    Kind kind = Kind::HostClass;
    if (dottedName == hostActivityClass_)
        kind = Kind::HostClass;
    else if (dottedName == torchClass_)
        kind = Kind::TorchClass;
    else
        Throw("ClassNotFoundException: ", dottedName);
    classes_.push_back({std::string(dottedName), kind});
    return NewHandle(kind);
}

void DesktopJavaBridge::CallStaticVoid(JavaHandle cls, std::string_view method,
                                       std::span<const JavaHandle> args) {
    // Counted before the checks, so a call that throws counts too.
    ++staticCalls_;
    const Kind* kind = Lookup(cls);
    if (!kind || *kind == Kind::Activity) Throw("NullPointerException: not a live class handle");
    if (*kind != Kind::TorchClass || (method != "on" && method != "off"))
        Throw("NoSuchMethodError: ", method);
    // A released handle looks up as null, so it is refused just like a handle of the wrong kind.
    const Kind* arg = args.size() == 1 ? Lookup(args[0]) : nullptr;
    if (!arg || *arg != Kind::Activity)
        Throw("IllegalArgumentException: ", method, " takes the current activity");
    torch_.SetOn(method == "on");
}

JavaHandle DesktopJavaBridge::GetStaticObjectField(JavaHandle cls, std::string_view field) {
    const Kind* kind = Lookup(cls);
    if (!kind || *kind == Kind::Activity) Throw("NullPointerException: not a live class handle");
    if (*kind != Kind::HostClass || field != "currentActivity") Throw("NoSuchFieldError: ", field);
    if (!activityAvailable_) Throw("NullPointerException: no current activity");
    return NewHandle(Kind::Activity);
}

}  // namespace platform
