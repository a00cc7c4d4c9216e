// The shape of the Android Java bridge: class handles by name, static calls with object
// arguments, static object fields, and explicit release of local handles. The app talks to
// this interface only; the phone build drops a JNI backend in behind it, the desktop build
// uses DesktopJavaBridge. A failing call throws JavaException.
#pragma once

#include <cstdint>
#include <deque>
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

// A class, static field or static method named once, for a caller that makes the same call
// every frame: it asks the bridge by the id instead of the name. An id means something only to
// the bridge that gave it.
template <typename Tag>
struct JavaId {
    std::uint32_t value = 0;  // 0: none
    explicit operator bool() const { return value != 0; }
    friend bool operator==(JavaId, JavaId) = default;
};
using JavaClassId = JavaId<struct JavaClassTag>;
using JavaFieldId = JavaId<struct JavaFieldTag>;
using JavaMethodId = JavaId<struct JavaMethodTag>;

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

    // The same calls by resolved names. Resolving never fails: a name that names nothing fails
    // where it is used, each time, exactly as the call by name does. By default the calls by
    // id are the calls by name; a backend that can do better overrides both.
    virtual JavaClassId ResolveClass(std::string_view dottedName) {
        return JavaClassId{Intern(dottedName)};
    }
    virtual JavaFieldId ResolveStaticField(std::string_view field) {
        return JavaFieldId{Intern(field)};
    }
    virtual JavaMethodId ResolveStaticMethod(std::string_view method) {
        return JavaMethodId{Intern(method)};
    }
    virtual JavaHandle FindClass(JavaClassId cls) { return FindClass(NameOf(cls.value)); }
    virtual JavaHandle GetStaticObjectField(JavaHandle cls, JavaFieldId field) {
        return GetStaticObjectField(cls, NameOf(field.value));
    }
    virtual void CallStaticVoid(JavaHandle cls, JavaMethodId method,
                                std::span<const JavaHandle> args) {
        CallStaticVoid(cls, NameOf(method.value), args);
    }

    static JavaBridge* Current() { return current_; }
    static void SetCurrent(JavaBridge* bridge) { current_ = bridge; }

  protected:
    // The id of a name, the same for every use of the same name.
    std::uint32_t Intern(std::string_view name) {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return static_cast<std::uint32_t>(i + 1);
        names_.emplace_back(name);
        return static_cast<std::uint32_t>(names_.size());
    }
    // The name behind an id this bridge gave; empty for anything else.
    std::string_view NameOf(std::uint32_t id) const {
        return id != 0 && id <= names_.size() ? std::string_view(names_[id - 1])
                                              : std::string_view();
    }

  private:
    static inline JavaBridge* current_ = nullptr;
    // A deque, so the views NameOf hands out stay valid as names are added.
    std::deque<std::string> names_;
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
