// A JVM inside this process. JNI allows one per process, and one that was destroyed cannot be
// started again, so the first start makes it and it then lives until the process ends.
// libjvm is loaded when the JVM is started, so that a program that never asks for it does
// not carry a JVM.
//
// Under the sanitizers: the JVM's own SIGSEGV use (implicit null checks, safepoints) needs no
// options, as it installs its handler after the sanitizer's and hands on the faults that are
// not its own. The leak checker cannot run in a process with a JVM (its thread scan faults on
// the JVM's reserved memory), so a host ends such a process without the exit-time check.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace platform {

class InProcessJvm {
  public:
    struct Options {
        std::string libjvm;              // path of libjvm.so
        std::string classPath;           // the app's compiled Java classes
        std::vector<std::string> extra;  // further JVM options, e.g. "-Xcheck:jni"
    };
    // The build's libjvm and classes; $WEAPONSIM_LIBJVM and $WEAPONSIM_JAVA_CLASSPATH override.
    static Options Defaults();

    // The running JVM: started by the first call, with its options; later calls get the same
    // JVM whatever they pass. Null, with `error` set, when it cannot start.
    static InProcessJvm* Start(const Options& options, std::string& error);

    // True once a JVM runs in this process.
    static bool Running();

    JavaVM* vm() const { return vm_; }
    // The environment of the thread that started the JVM, the only one the app uses.
    JNIEnv* env() const { return env_; }

  private:
    InProcessJvm(JavaVM* vm, JNIEnv* env) : vm_(vm), env_(env) {}
    JavaVM* vm_;
    JNIEnv* env_;
};

}  // namespace platform
