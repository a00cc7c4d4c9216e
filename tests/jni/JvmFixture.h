// The JVM of this test process, with the app's compiled Java classes, and a few direct JNI
// calls into the torch plugin's recording side, so tests can see what reached Java.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "platform/java/InProcessJvm.h"

namespace jvmtest {

inline constexpr const char* kPlugin = "com/weaponsim/torch/TorchPlugin";
inline constexpr const char* kHost = "com/weaponsim/app/PlayerActivity";

// Started on first use; -Xcheck:jni makes the JVM check every JNI call the bridge makes.
inline JNIEnv* Env() {
    static JNIEnv* env = [] {
        platform::InProcessJvm::Options options = platform::InProcessJvm::Defaults();
        options.extra.push_back("-Xcheck:jni");
        std::string error;
        platform::InProcessJvm* jvm = platform::InProcessJvm::Start(options, error);
        return jvm ? jvm->env() : nullptr;
    }();
    return env;
}

// Calls a static method of a class in the JVM; any Java exception fails the test.
class Plugin {
  public:
    explicit Plugin(JNIEnv* env) : env_(env) {}

    void Reset() { CallVoid(kPlugin, "reset", "()V"); }
    void FailWith(const char* message) {
        jstring text = message ? env_->NewStringUTF(message) : nullptr;
        CallVoid(kPlugin, "failWith", "(Ljava/lang/String;)V", text);
        if (text) env_->DeleteLocalRef(text);
    }
    bool IsLit() {
        jclass cls = env_->FindClass(kPlugin);
        const jboolean lit =
            env_->CallStaticBooleanMethod(cls, env_->GetStaticMethodID(cls, "isLit", "()Z"));
        env_->DeleteLocalRef(cls);
        Check();
        return lit == JNI_TRUE;
    }
    // "on main\noff main": the calls since the last reset.
    std::string CallLog() {
        jclass cls = env_->FindClass(kPlugin);
        auto log = static_cast<jstring>(env_->CallStaticObjectMethod(
            cls, env_->GetStaticMethodID(cls, "callLog", "()Ljava/lang/String;")));
        env_->DeleteLocalRef(cls);
        Check();
        const char* chars = env_->GetStringUTFChars(log, nullptr);
        std::string out(chars);
        env_->ReleaseStringUTFChars(log, chars);
        env_->DeleteLocalRef(log);
        return out;
    }
    // Sets the host's current activity to null, or to a fresh one of this name.
    void SetActivity(const char* name) {
        jclass cls = env_->FindClass(kHost);
        jobject activity = nullptr;
        if (name) {
            jstring text = env_->NewStringUTF(name);
            activity = env_->NewObject(
                cls, env_->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V"), text);
            env_->DeleteLocalRef(text);
        }
        env_->SetStaticObjectField(
            cls,
            env_->GetStaticFieldID(cls, "currentActivity", "Lcom/weaponsim/app/PlayerActivity;"),
            activity);
        if (activity) env_->DeleteLocalRef(activity);
        env_->DeleteLocalRef(cls);
        Check();
    }

  private:
    template <typename... Args>
    void CallVoid(const char* className, const char* method, const char* sig, Args... args) {
        jclass cls = env_->FindClass(className);
        env_->CallStaticVoidMethod(cls, env_->GetStaticMethodID(cls, method, sig), args...);
        env_->DeleteLocalRef(cls);
        Check();
    }
    void Check() {
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << "Java exception in a test helper";
        }
    }
    JNIEnv* env_;
};

}  // namespace jvmtest
