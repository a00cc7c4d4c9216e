// The shape of the Android Java bridge: class handles by name, static calls with object
// arguments, static object fields, and explicit release of local handles. The app talks to
// this interface only; the phone build drops a JNI backend in behind it, the desktop build
// uses DesktopJavaBridge. A failing call throws JavaException.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

struct JavaHandle {
    std::uint64_t value = 0;  // 0: null
    explicit operator bool() const { return value != 0; }
    friend bool operator==(JavaHandle, JavaHandle) = default;
};

class JavaException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    // A Java throwable: what() reads "<class>: <message>", or the class alone without one.
    JavaException(std::string javaClass, std::string message)
        : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
          javaClass_(std::move(javaClass)),
          javaMessage_(std::move(message)) {}

    // The throwable's class in dotted form; empty when the failure did not come from Java.
    const std::string& javaClass() const { return javaClass_; }
    const std::string& javaMessage() const { return javaMessage_; }

  private:
    std::string javaClass_;
    std::string javaMessage_;
};

class JavaBridge {
  public:
    virtual ~JavaBridge() = default;

    virtual JavaHandle FindClass(std::string_view dottedName) = 0;
    virtual void CallStaticVoid(JavaHandle cls, std::string_view method,
                                std::span<const JavaHandle> args) = 0;
    virtual JavaHandle GetStaticObjectField(JavaHandle cls, std::string_view field) = 0;
    virtual void Release(JavaHandle handle) = 0;
    // Local handles not yet released: a leak check.
    virtual int liveHandles() const = 0;

    static JavaBridge* Current() { return current_; }
    static void SetCurrent(JavaBridge* bridge) { current_ = bridge; }

  private:
    static inline JavaBridge* current_ = nullptr;
};

// A class handle that is released when it goes out of scope, also when a call through it
// throws.
class JavaClassRef {
  public:
    explicit JavaClassRef(std::string_view dottedName);
    ~JavaClassRef();
    JavaClassRef(const JavaClassRef&) = delete;
    JavaClassRef& operator=(const JavaClassRef&) = delete;
    JavaClassRef(JavaClassRef&& other) noexcept;

    JavaHandle handle() const { return handle_; }
    void CallStatic(std::string_view method, JavaHandle arg) const;
    JavaHandle GetStaticObject(std::string_view field) const;

  private:
    JavaBridge& bridge() const;
    JavaBridge* bridge_ = nullptr;  // the bridge that made the handle releases it
    JavaHandle handle_;
};

}  // namespace platform
