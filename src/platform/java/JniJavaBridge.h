// The Java bridge over JNI, for a host that runs a JVM (the phone, or a JVM started in
// process). Main thread only: the JNIEnv it is given belongs to the thread that made it.
//
// Handles: a class handle stands for a global reference, so a caller may keep it across
// frames (on the phone each frame is a separate native call, which drops its local
// references); an object handle is a local reference of its own, deleted by Release.
// liveHandles() counts handles not yet released; localReferences() counts the local
// references the bridge holds, which is 0 between calls unless object handles are kept.
//
// Cached for the bridge's life, because lookups by name are the costly part of a call: one
// global reference per class found (a failed lookup is not cached), the static field ids and
// the resolved static method ids with the argument classes they were resolved for. The
// destructor drops them all; destroy the bridge before the JVM.
#pragma once

#include <jni.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/java/JavaBridge.h"

namespace platform {

class JniJavaBridge : public JavaBridge {
  public:
    explicit JniJavaBridge(JNIEnv* env);
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    // A dotted name ("com.example.Outer$Inner"); anything else is refused.
    JavaHandle FindClass(std::string_view dottedName) override;
    // A static void method taking the arguments' classes or their superclasses (JNI does not
    // check Java access).
    // Null arguments are refused: no signature can be derived from them.
    void CallStaticVoid(JavaHandle cls, std::string_view method,
                        std::span<const JavaHandle> args) override;
    // A public static field of an object type, inherited ones included. A null value gives
    // the null handle.
    JavaHandle GetStaticObjectField(JavaHandle cls, std::string_view field) override;
    void Release(JavaHandle handle) override;
    int liveHandles() const override { return static_cast<int>(handles_.size()); }
    // The calls by id are the calls by name: the costly part, the lookups, is cached anyway.
    using JavaBridge::CallStaticVoid;
    using JavaBridge::FindClass;
    using JavaBridge::GetStaticObjectField;

    int localReferences() const { return localRefs_; }
    JNIEnv* env() const { return env_; }

    // Throws JavaException for a pending Java exception, which is cleared first. For other
    // JNI code that wants the bridge's error form.
    void ThrowIfPending();

  private:
    class Local;
    struct Entry {
        std::uint64_t id;
        jobject ref;
        bool local;  // else a cached class's global reference, owned by the cache
    };
    struct CachedClass {
        std::string dottedName;
        jclass global;
    };
    struct CachedField {
        jclass cls;
        std::string name;
        jfieldID id;
    };
    struct CachedMethod {
        jclass cls;
        std::string name;
        std::vector<jclass> argClasses;  // globals, the exact classes of the arguments
        jmethodID id;
    };

    JavaHandle Hand(jobject ref, bool local);
    const Entry* Find(JavaHandle handle) const;
    jclass ClassOf(JavaHandle handle, const char* what);
    jclass CacheClass(jclass local);  // a global for this class, cached by identity
    jfieldID StaticObjectField(jclass cls, const std::string& field);
    jmethodID StaticVoidMethod(jclass cls, std::string_view method,
                               std::span<const jobject> argClasses);
    jmethodID ResolveStaticVoid(jclass cls, const std::string& method,
                                std::span<const jobject> argClasses);
    std::string ClassName(jclass cls);
    void FailIfPending();
    [[noreturn]] void Raise(jobject thrown);  // clears nothing: the caller has

    JNIEnv* env_;
    std::vector<Entry> handles_;
    std::uint64_t next_ = 1;
    int localRefs_ = 0;

    std::vector<CachedClass> classes_;
    std::vector<jclass> argClassGlobals_;  // classes of arguments seen, not found by name
    std::vector<CachedField> fields_;
    std::vector<CachedMethod> methods_;
    // java.lang.Class.getName, Throwable.getMessage and friends, looked up once.
    jclass classClass_ = nullptr;
    jclass fieldClass_ = nullptr;
    jclass throwableClass_ = nullptr;
    jclass noSuchMethodClass_ = nullptr;
    jmethodID classGetName_ = nullptr;
    jmethodID classGetField_ = nullptr;
    jmethodID classIsPrimitive_ = nullptr;
    jmethodID fieldGetType_ = nullptr;
    jmethodID fieldGetModifiers_ = nullptr;
    jmethodID throwableGetMessage_ = nullptr;
};

}  // namespace platform
