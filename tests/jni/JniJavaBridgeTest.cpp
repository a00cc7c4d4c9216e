/*
 * Drives the JNI bridge against a live JVM and checks what reaches the Java torch plugin, which
 * Java class a failure carries and how handles are counted. Two counters run through the tests: a
 * class handle raises liveHandles alone, while an object read from a static field raises
 * localReferences as well. The tests release what they take, since the local count must be zero
 * before the bridge is destroyed. The plugin helper talks to Java past the bridge, so its call log
 * and lit state are an independent witness of what the bridge did.
 */
#include "platform/java/JniJavaBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "JvmFixture.h"

namespace {

using platform::JavaException;
using platform::JavaHandle;

constexpr const char* kPluginName = "com.weaponsim.torch.TorchPlugin";
constexpr const char* kHostName = "com.weaponsim.app.PlayerActivity";

class JniJavaBridgeTest : public ::testing::Test {
  protected:
    // The activity and the plugin's recording are static state in one JVM shared by the whole
    // process, so they are put back to a known start here and again in TearDown.
    void SetUp() override {
        env = jvmtest::Env();
        ASSERT_NE(env, nullptr) << "no JVM";
        bridge = std::make_unique<platform::JniJavaBridge>(env);
        plugin.emplace(env);
        plugin->Reset();
        plugin->SetActivity("main");
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp; without a JVM, bridge and
        // plugin were never created and must not be touched.
        if (!env) return;
        EXPECT_EQ(bridge->localReferences(), 0);
        bridge.reset();
        plugin->Reset();
        plugin->SetActivity("main");
    }

    // The Java class of the failure, or "" when the call went through.
    template <typename F>
    std::string Failure(F&& call) {
        try {
            call();
        } catch (const JavaException& e) {
            // An empty class name would look the same to the caller as a call that went through,
            // so it is failed here.
            EXPECT_FALSE(e.javaClass().empty()) << e.what();
            return e.javaClass();
        }
        return "";
    }

    JNIEnv* env = nullptr;
    std::unique_ptr<platform::JniJavaBridge> bridge;
    std::optional<jvmtest::Plugin> plugin;
};

TEST_F(JniJavaBridgeTest, CallsTheTorchWithTheCurrentActivityAndLeavesNoLocalReference) {
    const JavaHandle torch = bridge->FindClass(kPluginName);
    // The repeated "on" shows that the bridge passes on every call, even one that changes nothing.
    for (const char* method : {"on", "on", "off"}) {
        const JavaHandle host = bridge->FindClass(kHostName);
        const JavaHandle activity = bridge->GetStaticObjectField(host, "currentActivity");
        // The activity handle must stay usable after the class it was read from is released.
        bridge->Release(host);
        EXPECT_EQ(bridge->localReferences(), 1);  // the activity
        bridge->CallStaticVoid(torch, method, std::span<const JavaHandle>(&activity, 1));
        bridge->Release(activity);
        EXPECT_EQ(bridge->localReferences(), 0);
        EXPECT_EQ(bridge->liveHandles(), 1);  // the torch class, kept across calls
    }
    EXPECT_EQ(plugin->CallLog(), "on main\non main\noff main");
    EXPECT_FALSE(plugin->IsLit());

    // The activity is read afresh each time: a new one is what the next call hands over.
    plugin->SetActivity("second");
    const JavaHandle host = bridge->FindClass(kHostName);
    const JavaHandle activity = bridge->GetStaticObjectField(host, "currentActivity");
    bridge->CallStaticVoid(torch, "on", std::span<const JavaHandle>(&activity, 1));
    EXPECT_TRUE(plugin->IsLit());
    EXPECT_EQ(plugin->CallLog(), "on main\non main\noff main\non second");
    for (JavaHandle h : {activity, host, torch}) bridge->Release(h);
    EXPECT_EQ(bridge->liveHandles(), 0);
}

TEST_F(JniJavaBridgeTest, ClassNamesAreDottedAndEachLookupIsAHandleOfItsOwn) {
    struct Case {
        const char* name;
        const char* failure;  // "" : found
    };
    // Only dots separate packages, and a nested class keeps its '$'. The slashed form, which raw
    // JNI would want, is refused as not found.
    const Case cases[] = {
        {kPluginName, ""},
        {"com.weaponsim.torch.TorchPlugin$Listener", ""},  // nested
        {"java.lang.String", ""},
        {"com/weaponsim/torch/TorchPlugin", "java.lang.ClassNotFoundException"},
        {"", "java.lang.ClassNotFoundException"},
        {"com.weaponsim.torch.Missing", "java.lang.NoClassDefFoundError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty when the lookup throws, which is how the loop tells the failing rows from
        // the rows that go on to the release checks.
        std::vector<JavaHandle> handles;
        EXPECT_EQ(Failure([&] { handles.push_back(bridge->FindClass(c.name)); }), c.failure);
        EXPECT_EQ(bridge->localReferences(), 0);
        if (handles.empty()) continue;
        // A second lookup (from the cache) is a handle of its own; each releases alone.
        handles.push_back(bridge->FindClass(c.name));
        EXPECT_NE(handles[0], handles[1]);
        EXPECT_EQ(bridge->liveHandles(), 2);
        bridge->Release(handles[0]);
        // The count must go from 2 to 1 over both calls. If the repeated release counted, it would
        // reach 0 and take the second handle's share with it.
        bridge->Release(handles[0]);  // twice: ignored
        EXPECT_EQ(bridge->liveHandles(), 1);
        bridge->Release(handles[1]);
        EXPECT_EQ(bridge->liveHandles(), 0);
    }
}

// Each failure arrives as the Java class that Java (or JNI) raised, with nothing pending in
// the JVM and no local reference left behind.
TEST_F(JniJavaBridgeTest, JavaFailuresArriveAsJavaExceptionsWithTheirClass) {
    const JavaHandle torch = bridge->FindClass(kPluginName);
    const JavaHandle host = bridge->FindClass(kHostName);
    const JavaHandle activity = bridge->GetStaticObjectField(host, "currentActivity");
    // Builds a call to be run later from the table. The inner lambda copies cls, method and arg,
    // because the parameters are gone by then; the span points at the copy of arg held in the
    // closure.
    const auto call = [&](JavaHandle cls, const char* method, JavaHandle arg) {
        return [=, this] {
            bridge->CallStaticVoid(cls, method, std::span<const JavaHandle>(&arg, 1));
        };
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* failure;
    };
    // torch stays a live handle to the same class, so the failure of this row comes from the
    // handle and not from the class.
    const JavaHandle released = bridge->FindClass(kPluginName);
    bridge->Release(released);
    const std::vector<Case> cases = {
        {"no such method", call(torch, "blink", activity), "java.lang.NoSuchMethodError"},
        {"an argument of the wrong class", call(torch, "on", host), "java.lang.NoSuchMethodError"},
        {"a null argument", call(torch, "on", JavaHandle{}), "java.lang.IllegalArgumentException"},
        {"a released class", call(released, "on", activity), "java.lang.NullPointerException"},
        {"an object as the class", call(activity, "on", activity),
         "java.lang.IllegalArgumentException"},
        {"a field that is not there", [&] { bridge->GetStaticObjectField(host, "nope"); },
         "java.lang.NoSuchFieldException"},
        {"a private field", [&] { bridge->GetStaticObjectField(torch, "listener"); },
         "java.lang.NoSuchFieldException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Failure(c.run), c.failure);
        EXPECT_FALSE(env->ExceptionCheck());
        // The three live handles are torch, host and activity. The same numbers after each row
        // mean that a failed call neither leaks a handle nor drops one of the caller's.
        EXPECT_EQ(bridge->localReferences(), 1);  // the activity
        EXPECT_EQ(bridge->liveHandles(), 3);
    }
    // None of the rows got as far as the plugin's own code, or it would have recorded a call.
    EXPECT_EQ(plugin->CallLog(), "");

    // A throwing plugin: its exception, with its message.
    plugin->FailWith("the torch is busy");
    try {
        call(torch, "on", activity)();
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException");
        EXPECT_EQ(e.javaMessage(), "the torch is busy");
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: the torch is busy");
    }
    EXPECT_FALSE(env->ExceptionCheck());
    // The plugin records the call before it throws, so the log tells this failure from those the
    // bridge met earlier.
    EXPECT_EQ(plugin->CallLog(), "on main");
    for (JavaHandle h : {activity, host, torch}) bridge->Release(h);
}

TEST_F(JniJavaBridgeTest, ANullFieldIsTheNullHandle) {
    plugin->SetActivity(nullptr);
    const JavaHandle host = bridge->FindClass(kHostName);
    // A null field throws nothing and takes no slot: the handle tests false, needs no release, and
    // only host is counted below.
    EXPECT_FALSE(bridge->GetStaticObjectField(host, "currentActivity"));
    EXPECT_EQ(bridge->liveHandles(), 1);
    bridge->Release(host);
}

}  // namespace
