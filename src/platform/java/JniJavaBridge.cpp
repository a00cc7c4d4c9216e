/*
 * Lets C++ find Java classes, read static object fields and call static void methods through JNI,
 * with handles standing for the references. A call turns each handle back into its reference,
 * takes a field or method id from the caches or resolves it, makes the JNI call and then turns a
 * pending Java exception into a JavaException. Class references are made unique by identity before
 * they serve as cache keys, so the field and method caches can compare them with a plain ==. The
 * count in localRefs_ is shared by the short-lived scope guards and the object handles.
 */
#include "platform/java/JniJavaBridge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace platform {
namespace {

// Sizes the fixed arrays in CallStaticVoid, which refuses a longer argument list before it writes
// to them.
constexpr std::size_t kMaxArgs = 8;
// Superclass combinations tried for one call shape before giving up.
constexpr int kMaxSignatureTries = 256;
constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// JNI takes modified UTF-8 C strings; an embedded NUL would cut the name short.
bool PlainName(std::string_view name) {
    return !name.empty() && name.find('\0') == std::string_view::npos;
}

}  // namespace

// A local reference the bridge makes for its own use, deleted when the scope ends.
class JniJavaBridge::Local {
  public:
    // Takes over a reference that already exists; a null one is allowed and not counted, so the
    // results of failed JNI calls can be wrapped directly.
    Local(JniJavaBridge& bridge, jobject ref) : bridge_(bridge), ref_(ref) {
        if (ref_) ++bridge_.localRefs_;
    }
    ~Local() { reset(); }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    // The count stays as it is because the reference only changes owner; emptying the source keeps
    // its destructor from deleting the reference a second time.
    Local(Local&& other) noexcept : bridge_(other.bridge_), ref_(other.ref_) {
        other.ref_ = nullptr;
    }

    jobject get() const { return ref_; }
    jclass cls() const { return static_cast<jclass>(ref_); }
    explicit operator bool() const { return ref_ != nullptr; }
    void reset() {
        if (!ref_) return;
        bridge_.env_->DeleteLocalRef(ref_);
        --bridge_.localRefs_;
        ref_ = nullptr;
    }

  private:
    JniJavaBridge& bridge_;
    jobject ref_;
};

JniJavaBridge::JniJavaBridge(JNIEnv* env) : env_(env) {
    if (!env_) throw JavaException("no JNI environment for the Java bridge");
    handles_.reserve(16);
    const auto global = [this](const char* name) {
        const Local local(*this, env_->FindClass(name));
        FailIfPending();
        if (!local) throw JavaException("java.lang.NoClassDefFoundError", name);
        // The local reference goes when this lambda returns, so the class must be held by a global
        // one to outlast it.
        return static_cast<jclass>(env_->NewGlobalRef(local.get()));
    };
    const auto method = [this](jclass cls, const char* name, const char* sig) {
        const jmethodID id = env_->GetMethodID(cls, name, sig);
        FailIfPending();
        return id;
    };
    classClass_ = global("java/lang/Class");
    fieldClass_ = global("java/lang/reflect/Field");
    throwableClass_ = global("java/lang/Throwable");
    noSuchMethodClass_ = global("java/lang/NoSuchMethodError");
    classGetName_ = method(classClass_, "getName", "()Ljava/lang/String;");
    classGetField_ =
        method(classClass_, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    classIsPrimitive_ = method(classClass_, "isPrimitive", "()Z");
    fieldGetType_ = method(fieldClass_, "getType", "()Ljava/lang/Class;");
    fieldGetModifiers_ = method(fieldClass_, "getModifiers", "()I");
    throwableGetMessage_ = method(throwableClass_, "getMessage", "()Ljava/lang/String;");
}

// Class handles are skipped in the first loop because their global references belong to the class
// caches and are deleted with those; deleting them here too would free them twice. Field and
// method ids are not references and need no release.
JniJavaBridge::~JniJavaBridge() {
    for (const Entry& e : handles_)
        if (e.local) env_->DeleteLocalRef(e.ref);
    for (const CachedMethod& m : methods_)
        for (jclass c : m.argClasses) env_->DeleteGlobalRef(c);
    for (const CachedClass& c : classes_) env_->DeleteGlobalRef(c.global);
    for (jclass c : argClassGlobals_) env_->DeleteGlobalRef(c);
    for (jclass c : {classClass_, fieldClass_, throwableClass_, noSuchMethodClass_})
        if (c) env_->DeleteGlobalRef(c);
}

// Ids count up from 1 and are not reused, so a handle kept after its release matches no later
// entry.
JavaHandle JniJavaBridge::Hand(jobject ref, bool local) {
    const JavaHandle h{next_++};
    handles_.push_back({h.value, ref, local});
    if (local) ++localRefs_;
    return h;
}

// The pointer leads into handles_ and holds only until the next Hand or Release changes that
// vector.
const JniJavaBridge::Entry* JniJavaBridge::Find(JavaHandle handle) const {
    for (const Entry& e : handles_)
        if (e.id == handle.value) return &e;
    return nullptr;
}

// Unknown handles are ignored so that cleanup paths need not know what already went.
void JniJavaBridge::Release(JavaHandle handle) {
    const auto it = std::find_if(handles_.begin(), handles_.end(),
                                 [&](const Entry& e) { return e.id == handle.value; });
    if (it == handles_.end()) return;
    // Releasing a class handle drops just its table entry: the global reference stays with the
    // cache for later lookups and other handles to the same class.
    if (it->local) {
        env_->DeleteLocalRef(it->ref);
        --localRefs_;
    }
    handles_.erase(it);
}

// Gives the name as Class.getName does, such as "java.lang.String" or "[I". Any failure is cleared
// and gives an empty string, so it can be used while an error is being put together without
// raising another.
std::string JniJavaBridge::ClassName(jclass cls) {
    const Local name(*this, env_->CallObjectMethod(cls, classGetName_));
    if (env_->ExceptionCheck()) {
        env_->ExceptionClear();
        return {};
    }
    if (!name) return {};
    const auto str = static_cast<jstring>(name.get());
    const char* chars = env_->GetStringUTFChars(str, nullptr);
    if (!chars) {
        env_->ExceptionClear();  // out of memory
        return {};
    }
    std::string out(chars);
    env_->ReleaseStringUTFChars(str, chars);
    return out;
}

void JniJavaBridge::ThrowIfPending() {
    FailIfPending();
}

void JniJavaBridge::FailIfPending() {
    if (!env_->ExceptionCheck()) return;
    // The reference is taken before the clear, which would otherwise lose the throwable. Clearing
    // must come before Raise, since JNI permits very few calls while an exception is pending. The
    // guard deletes the reference as the C++ exception unwinds.
    const Local thrown(*this, env_->ExceptionOccurred());
    env_->ExceptionClear();
    Raise(thrown.get());
}

void JniJavaBridge::Raise(jobject thrown) {
    std::string javaClass;
    {
        const Local cls(*this, env_->GetObjectClass(thrown));
        javaClass = ClassName(cls.cls());
    }
    if (javaClass.empty()) javaClass = "java.lang.Throwable";
    std::string message;
    const Local text(*this, env_->CallObjectMethod(thrown, throwableGetMessage_));
    if (env_->ExceptionCheck()) {
        env_->ExceptionClear();  // a getMessage that throws leaves the class alone to report
    } else if (text) {
        const auto str = static_cast<jstring>(text.get());
        if (const char* chars = env_->GetStringUTFChars(str, nullptr)) {
            message = chars;
            env_->ReleaseStringUTFChars(str, chars);
        } else {
            env_->ExceptionClear();
        }
    }
    throw JavaException(std::move(javaClass), std::move(message));
}

// Returns one and the same global reference for a class however often it is met, looking first
// among classes found by name and then among those seen through objects. The caches compare jclass
// values with ==, so a second global for the same class would miss their entries.
jclass JniJavaBridge::CacheClass(jclass local) {
    for (const CachedClass& c : classes_)
        if (env_->IsSameObject(c.global, local)) return c.global;
    for (jclass c : argClassGlobals_)
        if (env_->IsSameObject(c, local)) return c;
    argClassGlobals_.push_back(static_cast<jclass>(env_->NewGlobalRef(local)));
    return argClassGlobals_.back();
}

jclass JniJavaBridge::ClassOf(JavaHandle handle, const char* what) {
    const Entry* e = Find(handle);
    if (!e)
        throw JavaException("java.lang.NullPointerException",
                            std::string(what) + ": not a live handle");
    // An entry that is not local came from FindClass and is a cached class already. A local one is
    // an object read from a field and may still be a java.lang.Class instance, which the test
    // below decides.
    if (!e->local) return static_cast<jclass>(e->ref);
    if (!env_->IsInstanceOf(e->ref, classClass_))
        throw JavaException("java.lang.IllegalArgumentException",
                            std::string(what) + ": the handle is not a class");
    return CacheClass(static_cast<jclass>(e->ref));
}

JavaHandle JniJavaBridge::FindClass(std::string_view dottedName) {
    if (!PlainName(dottedName) || dottedName.find('/') != std::string_view::npos)
        throw JavaException("java.lang.ClassNotFoundException",
                            "not a dotted class name: " + std::string(dottedName));
    // Finding the same class twice gives two handles on one global reference, each with its own
    // Release.
    for (const CachedClass& c : classes_)
        if (c.dottedName == dottedName) return Hand(c.global, false);

    std::string jniName(dottedName);
    // JNI wants slashes: "com.example.Outer$Inner" becomes "com/example/Outer$Inner".
    std::replace(jniName.begin(), jniName.end(), '.', '/');
    const Local local(*this, env_->FindClass(jniName.c_str()));
    FailIfPending();
    if (!local) throw JavaException("java.lang.NoClassDefFoundError", jniName);
    // An argument's class seen earlier already has a global reference: take it over.
    jclass global = nullptr;
    // Keeping the same reference value keeps the field and method ids already cached under it
    // valid as keys. It is moved rather than copied, so the destructor deletes it once.
    const auto seen = std::find_if(argClassGlobals_.begin(), argClassGlobals_.end(),
                                   [&](jclass c) { return env_->IsSameObject(c, local.get()); });
    if (seen != argClassGlobals_.end()) {
        global = *seen;
        argClassGlobals_.erase(seen);
    } else {
        global = static_cast<jclass>(env_->NewGlobalRef(local.get()));
    }
    classes_.push_back({std::string(dottedName), global});
    return Hand(global, false);
}

// Goes through reflection because GetStaticFieldID would need the field's type signature, which
// callers do not give. Class.getField needs only the name and also finds inherited public fields.
// Only a field that passes both checks below is cached.
jfieldID JniJavaBridge::StaticObjectField(jclass cls, const std::string& field) {
    for (const CachedField& f : fields_)
        if (f.cls == cls && f.name == field) return f.id;

    const Local name(*this, env_->NewStringUTF(field.c_str()));
    FailIfPending();
    const Local reflected(*this, env_->CallObjectMethod(cls, classGetField_, name.get()));
    FailIfPending();  // NoSuchFieldException
    const jint modifiers = env_->CallIntMethod(reflected.get(), fieldGetModifiers_);
    FailIfPending();
    // Modifiers are a bit set: public static final is 0x0019, which leaves 0x0008 here, while
    // plain public is 0x0001 and leaves 0.
    if ((modifiers & kStaticModifier) == 0)
        throw JavaException("java.lang.IncompatibleClassChangeError",
                            ClassName(cls) + "." + field + " is not static");
    {
        // The id will be read with GetStaticObjectField, which must not be used on an int or other
        // primitive field.
        const Local type(*this, env_->CallObjectMethod(reflected.get(), fieldGetType_));
        FailIfPending();
        const jboolean primitive = env_->CallBooleanMethod(type.get(), classIsPrimitive_);
        FailIfPending();
        if (primitive)
            throw JavaException("java.lang.IllegalArgumentException",
                                ClassName(cls) + "." + field + " is not an object field");
    }
    const jfieldID id = env_->FromReflectedField(reflected.get());  // initialises the class
    FailIfPending();
    fields_.push_back({cls, field, id});
    return id;
}

JavaHandle JniJavaBridge::GetStaticObjectField(JavaHandle cls, std::string_view field) {
    const jclass c = ClassOf(cls, "static field read");
    if (!PlainName(field))
        throw JavaException("java.lang.NoSuchFieldException", std::string(field));
    const jfieldID id = StaticObjectField(c, std::string(field));
    jobject value = env_->GetStaticObjectField(c, id);
    FailIfPending();
    if (!value) return {};
    return Hand(value, true);
}

// Builds "(...)V" signatures from the argument classes and asks JNI for each until one exists. The
// first hit wins, with earlier arguments kept specific longest; this is not Java's own overload
// choice.
jmethodID JniJavaBridge::ResolveStaticVoid(jclass cls, const std::string& method,
                                           std::span<const jobject> argClasses) {
    // Each argument's class and its superclasses, most specific first; interfaces are not
    // tried.
    std::vector<std::vector<Local>> chains(argClasses.size());
    std::vector<std::vector<std::string>> descriptors(argClasses.size());
    for (std::size_t i = 0; i < argClasses.size(); ++i) {
        // The chain gets its own reference to the class, because its guard will delete it while
        // the caller still holds and deletes the one passed in.
        chains[i].emplace_back(*this, env_->NewLocalRef(argClasses[i]));
        while (true) {
            // GetSuperclass gives null for java.lang.Object, which ends the chain.
            Local super(*this, env_->GetSuperclass(chains[i].back().cls()));
            if (!super) break;
            chains[i].push_back(std::move(super));
        }
        for (const Local& c : chains[i]) {
            std::string name = ClassName(c.cls());
            std::replace(name.begin(), name.end(), '.', '/');
            // "java/lang/String" becomes "Ljava/lang/String;", while an array name such as "[I" or
            // "[Ljava/lang/String;" is a descriptor already.
            descriptors[i].push_back(name.starts_with('[') ? name : "L" + name + ";");
        }
    }
    std::vector<std::size_t> pick(argClasses.size(), 0);
    const auto signature = [&] {
        std::string sig = "(";
        for (std::size_t i = 0; i < pick.size(); ++i) sig += descriptors[i][pick[i]];
        return sig + ")V";
    };

    for (int tries = 1;; ++tries) {
        const std::string sig = signature();
        if (const jmethodID id = env_->GetStaticMethodID(cls, method.c_str(), sig.c_str()))
            return id;
        if (env_->ExceptionCheck()) {
            const Local thrown(*this, env_->ExceptionOccurred());
            // Must be cleared before the type test and the next lookup, neither of which may run
            // with an exception pending.
            env_->ExceptionClear();
            // Anything but "no such method" (a failing static initialiser) is the answer.
            if (!env_->IsInstanceOf(thrown.get(), noSuchMethodClass_)) Raise(thrown.get());
        }
        if (tries >= kMaxSignatureTries) break;
        // The next combination, widening the last argument first.
        bool advanced = false;
        // Counts like an odometer. With chains of 2 and 3 classes the picks run (0,0), (0,1),
        // (0,2), (1,0), (1,1), (1,2); then both wrap to 0 and the search ends. Without arguments
        // only "()V" is tried.
        for (std::size_t i = pick.size(); !advanced && i-- > 0;) {
            advanced = ++pick[i] < descriptors[i].size();
            if (!advanced) pick[i] = 0;
        }
        if (!advanced) break;
    }
    // Back to the exact classes, so that the error names the signature the caller's arguments
    // asked for first.
    std::fill(pick.begin(), pick.end(), 0);
    throw JavaException("java.lang.NoSuchMethodError",
                        "static void " + ClassName(cls) + "." + method + signature());
}

// The key is the exact argument classes, not the parameter types found, so a subclass instance
// passed later is resolved and cached separately. A failed resolution throws before anything is
// stored.
jmethodID JniJavaBridge::StaticVoidMethod(jclass cls, std::string_view method,
                                          std::span<const jobject> argClasses) {
    for (const CachedMethod& m : methods_) {
        // The cheap comparisons come first and spare the JNI identity checks for entries that
        // cannot match.
        if (m.cls != cls || m.name != method || m.argClasses.size() != argClasses.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < argClasses.size(); ++i)
            same = env_->IsSameObject(m.argClasses[i], argClasses[i]);
        if (same) return m.id;
    }
    const std::string name(method);
    const jmethodID id = ResolveStaticVoid(cls, name, argClasses);
    CachedMethod cached{cls, name, {}, id};
    // The references passed in are locals that the caller deletes after the call, so the cache
    // takes globals of its own.
    for (jobject c : argClasses)
        cached.argClasses.push_back(static_cast<jclass>(env_->NewGlobalRef(c)));
    methods_.push_back(std::move(cached));
    return id;
}

void JniJavaBridge::CallStaticVoid(JavaHandle cls, std::string_view method,
                                   std::span<const JavaHandle> args) {
    const jclass c = ClassOf(cls, "static call");
    if (!PlainName(method)) throw JavaException("java.lang.NoSuchMethodError", std::string(method));
    if (args.size() > kMaxArgs)
        throw JavaException("java.lang.IllegalArgumentException",
                            "more than " + std::to_string(kMaxArgs) + " arguments");

    // Fixed-size, so a call once per frame allocates nothing.
    std::array<jvalue, kMaxArgs> values{};
    // Deletes the class references on every way out. If the third argument is refused, n is 2 and
    // just the first two are deleted. Raw arrays are used in place of Local, which has no empty
    // state to fill an array with.
    struct ArgClasses {
        JniJavaBridge& bridge;
        std::array<jobject, kMaxArgs> refs{};
        std::size_t n = 0;
        ~ArgClasses() {
            for (std::size_t i = 0; i < n; ++i) {
                bridge.env_->DeleteLocalRef(refs[i]);
                --bridge.localRefs_;
            }
        }
    } argClasses{*this};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Entry* e = Find(args[i]);
        if (!e)
            throw JavaException("java.lang.IllegalArgumentException",
                                std::string(method) + ": argument " + std::to_string(i + 1) +
                                    (args[i] ? " is not a live handle" : " is null"));
        values[i].l = e->ref;
        argClasses.refs[i] = env_->GetObjectClass(e->ref);
        ++argClasses.n;
        ++localRefs_;
    }
    // The span covers only the filled slots; the rest of the array is null and must not count as
    // arguments.
    const jmethodID id =
        StaticVoidMethod(c, method, std::span<const jobject>(argClasses.refs.data(), args.size()));
    env_->CallStaticVoidMethodA(c, id, values.data());
    FailIfPending();
}

}  // namespace platform
