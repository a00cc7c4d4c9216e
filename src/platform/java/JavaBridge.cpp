/*
 * Binds a class handle to the bridge that was current at construction, so later calls and the
 * release go to that bridge even if another becomes current. That bridge must therefore outlive
 * the reference.
 */
#include "platform/java/JavaBridge.h"

#include <string>

namespace platform {

JavaClassRef::JavaClassRef(std::string_view dottedName) : bridge_(JavaBridge::Current()) {
    if (!bridge_) throw JavaException("no Java bridge to find " + std::string(dottedName));
    handle_ = bridge_->FindClass(dottedName);
    if (!handle_) throw JavaException("ClassNotFoundException: " + std::string(dottedName));
}

JavaClassRef::~JavaClassRef() {
    if (bridge_ && handle_) bridge_->Release(handle_);
}

JavaClassRef::JavaClassRef(JavaClassRef&& other) noexcept
    : bridge_(other.bridge_), handle_(other.handle_) {
    // Emptied so that the moved-from object's destructor releases nothing and the handle is
    // released once.
    other.bridge_ = nullptr;
    other.handle_ = {};
}

JavaBridge& JavaClassRef::bridge() const {
    if (!bridge_) throw JavaException("call through a moved-from class reference");
    return *bridge_;
}

void JavaClassRef::CallStatic(std::string_view method, JavaHandle arg) const {
    bridge().CallStaticVoid(handle_, method, std::span<const JavaHandle>(&arg, 1));
}

JavaHandle JavaClassRef::GetStaticObject(std::string_view field) const {
    return bridge().GetStaticObjectField(handle_, field);
}

}  // namespace platform
