/*
 * Loads libjvm at run time, creates the JVM through its exported entry point and keeps the result
 * in one process-wide pointer. Start returns that pointer if it is set, then any remembered
 * creation failure, and only then tries. A library that cannot be loaded is not remembered, so a
 * later call may pass another path.
 */
#include "platform/java/InProcessJvm.h"

#include <dlfcn.h>

#include <cstdlib>

namespace platform {
namespace {

// A variable set to the empty string counts as unset and gives the fallback.
std::string FromEnv(const char* name, const char* fallback) {
    if (const char* v = std::getenv(name); v && *v) return v;
    return fallback;
}

}  // namespace

InProcessJvm::Options InProcessJvm::Defaults() {
    Options o;
    o.libjvm = FromEnv("WEAPONSIM_LIBJVM", WEAPONSIM_LIBJVM);
    o.classPath = FromEnv("WEAPONSIM_JAVA_CLASSPATH", WEAPONSIM_JAVA_CLASSPATH);
    return o;
}

namespace {
InProcessJvm* running = nullptr;
}  // namespace

bool InProcessJvm::Running() {
    return running != nullptr;
}

InProcessJvm* InProcessJvm::Start(const Options& options, std::string& error) {
    static std::string failure;
    if (running) return running;
    if (!failure.empty()) {  // a JVM that failed half-way cannot be tried again
        error = failure;
        return nullptr;
    }

    void* lib = ::dlopen(options.libjvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        error = "cannot load " + options.libjvm + ": " + ::dlerror();
        return nullptr;
    }
    using CreateFn = jint (*)(JavaVM**, void**, void*);
    // Looked up by name, since a direct call would make the program need libjvm at link time.
    auto create = reinterpret_cast<CreateFn>(::dlsym(lib, "JNI_CreateJavaVM"));
    if (!create) {
        error = options.libjvm + " has no JNI_CreateJavaVM";
        return nullptr;
    }

    // -Xrs: the host keeps SIGINT, SIGTERM, SIGHUP and SIGQUIT. Serial GC and the first JIT
    // tier only: a small, quick JVM for a few calls a frame.
    std::vector<std::string> texts = {"-Djava.class.path=" + options.classPath, "-Xrs",
                                      "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1"};
    texts.insert(texts.end(), options.extra.begin(), options.extra.end());
    std::vector<JavaVMOption> jvmOptions(texts.size());
    // The options point into the strings, so texts must not change from here until create has
    // returned.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        jvmOptions[i].optionString = texts[i].data();
        jvmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    // An unrecognised option makes creation fail instead of being skipped, and that failure then
    // stands for every later Start.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    void* env = nullptr;
    // The environment filled in here is valid only on the calling thread.
    if (const jint rc = create(&vm, &env, &args); rc != JNI_OK) {
        failure = "JNI_CreateJavaVM failed (" + std::to_string(rc) + ")";
        error = failure;
        return nullptr;
    }
    running = new InProcessJvm(vm, static_cast<JNIEnv*>(env));  // lives with the process
    return running;
}

}  // namespace platform
