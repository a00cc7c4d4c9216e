// One torch call into a real JVM, as the saber makes it every frame: through FlashlightPlugin
// and the JNI bridge with its cached class, field and method ids, against the same call with
// every lookup made afresh.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/java/InProcessJvm.h"
#include "platform/java/JniJavaBridge.h"
#include "weapons/FlashlightPlugin.h"

namespace {

JNIEnv* Env() {
    static JNIEnv* env = [] {
        std::string error;
        platform::InProcessJvm* jvm =
            platform::InProcessJvm::Start(platform::InProcessJvm::Defaults(), error);
        if (!jvm) {
            std::cerr << "no JVM: " << error << "\n";
            std::exit(1);
        }
        return jvm->env();
    }();
    return env;
}

void BM_TorchCallThroughTheBridge(benchmark::State& state) {
    platform::JniJavaBridge bridge(Env());
    platform::JavaBridge* previous = platform::JavaBridge::Current();
    platform::JavaBridge::SetCurrent(&bridge);
    {
        platform::Engine engine;
        auto& torch = engine.CreateObject("Flashlight").AddComponent<FlashlightPlugin>();
        engine.Step(1.0f / 60);
        bool on = false;
        for (auto _ : state) {
            on = !on;
            if (on)
                torch.TurnOn();
            else
                torch.TurnOff();
        }
        if (bridge.localReferences() != 0) state.SkipWithError("a local reference was left");
    }
    platform::JavaBridge::SetCurrent(previous);
}
BENCHMARK(BM_TorchCallThroughTheBridge);

// What a bridge without caches does: two class lookups and two id lookups per call.
void BM_TorchCallLookingUpEverything(benchmark::State& state) {
    JNIEnv* env = Env();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        jclass host = env->FindClass("com/weaponsim/app/PlayerActivity");
        jfieldID field =
            env->GetStaticFieldID(host, "currentActivity", "Lcom/weaponsim/app/PlayerActivity;");
        jobject activity = env->GetStaticObjectField(host, field);
        env->DeleteLocalRef(host);
        jclass torch = env->FindClass("com/weaponsim/torch/TorchPlugin");
        jmethodID method = env->GetStaticMethodID(torch, on ? "on" : "off",
                                                  "(Lcom/weaponsim/host/HostActivity;)V");
        env->CallStaticVoidMethod(torch, method, activity);
        env->DeleteLocalRef(torch);
        env->DeleteLocalRef(activity);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            state.SkipWithError("the call threw");
            break;
        }
    }
}
BENCHMARK(BM_TorchCallLookingUpEverything);

}  // namespace
