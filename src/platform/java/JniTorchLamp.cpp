/*
 * Connects the Java plugin's lamp listener to a TorchDevice. Construction binds the native
 * callback, creates a Java lamp that carries the device's address and passes it to the plugin;
 * from then on a change reported in Java runs LampChanged, which switches the device. Destruction
 * passes the plugin a null listener before the references go.
 */
#include "platform/java/JniTorchLamp.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace platform {
namespace {

std::string JniName(std::string_view dotted) {
    std::string name(dotted);
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

// Called from Java: no C++ exception may cross back into the JVM.
void JNICALL LampChanged(JNIEnv* env, jobject self, jboolean lit) {
    const jclass cls = env->GetObjectClass(self);
    const jfieldID field = env->GetFieldID(cls, "device", "J");
    env->DeleteLocalRef(cls);
    if (!field) return;  // NoSuchFieldError stays pending for the Java caller
    // The Java field holds the address that the constructor passed in; zero means no device and
    // the change is dropped.
    auto* torch =
        reinterpret_cast<TorchDevice*>(static_cast<std::uintptr_t>(env->GetLongField(self, field)));
    if (!torch) return;
    try {
        torch->SetOn(lit == JNI_TRUE);
    } catch (const std::exception& e) {
        if (const jclass error = env->FindClass("java/lang/RuntimeException")) {
            env->ThrowNew(error, e.what());
            env->DeleteLocalRef(error);
        }
    }
}

}  // namespace

JniTorchLamp::JniTorchLamp(JniJavaBridge& bridge, std::string_view pluginClass, TorchDevice& torch)
    : env_(bridge.env()),
      bridge_(bridge),
      listenerSignature_("(L" + JniName(pluginClass) + "$Listener;)V") {
    // Makes global references owned by this object, outside the bridge's caches, so they must be
    // deleted here.
    const auto find = [&](std::string_view dotted) {
        const jclass local = env_->FindClass(JniName(dotted).c_str());
        bridge_.ThrowIfPending();
        const auto global = static_cast<jclass>(env_->NewGlobalRef(local));
        env_->DeleteLocalRef(local);
        return global;
    };
    plugin_ = find(pluginClass);
    const jclass lampClass = find(kLampClass);
    try {
        // Bound before the plugin gets the lamp, since a Java call to an unbound native method
        // fails with UnsatisfiedLinkError.
        const JNINativeMethod natives[] = {{const_cast<char*>("lampChanged"),
                                            const_cast<char*>("(Z)V"),
                                            reinterpret_cast<void*>(&LampChanged)}};
        env_->RegisterNatives(lampClass, natives, 1);
        bridge_.ThrowIfPending();
        const jmethodID make = env_->GetMethodID(lampClass, "<init>", "(J)V");
        bridge_.ThrowIfPending();
        // The address travels as a plain number that keeps nothing alive, so the device must
        // outlive the lamp's use.
        const jobject lamp = env_->NewObject(
            lampClass, make, static_cast<jlong>(reinterpret_cast<std::uintptr_t>(&torch)));
        bridge_.ThrowIfPending();
        lamp_ = env_->NewGlobalRef(lamp);
        env_->DeleteLocalRef(lamp);
        SetListener(lamp_);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the references are dropped here.
        env_->DeleteGlobalRef(lampClass);
        if (lamp_) env_->DeleteGlobalRef(lamp_);
        env_->DeleteGlobalRef(plugin_);
        throw;
    }
    env_->DeleteGlobalRef(lampClass);
}

JniTorchLamp::~JniTorchLamp() {
    try {
        SetListener(nullptr);
    } catch (const JavaException&) {
        // The lamp's device dies with us either way; a plugin that keeps it would be unsafe,
        // but there is nothing more to do here.
    }
    env_->DeleteGlobalRef(lamp_);
    env_->DeleteGlobalRef(plugin_);
}

// For a plugin "com.example.Torch" the signature is "(Lcom/example/Torch$Listener;)V"; null unsets
// the listener.
void JniTorchLamp::SetListener(jobject listener) {
    const jmethodID set =
        env_->GetStaticMethodID(plugin_, "setListener", listenerSignature_.c_str());
    bridge_.ThrowIfPending();
    env_->CallStaticVoidMethod(plugin_, set, listener);
    bridge_.ThrowIfPending();
}

}  // namespace platform
