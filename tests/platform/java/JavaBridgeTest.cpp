/*
 * Checks calls into Java classes through a desktop bridge that knows a host class and a torch
 * plugin class, and the vibration calls that go to an optional backend. A JavaClassRef finds its
 * class through the current bridge and gives the handle back when it is destroyed, while object
 * handles are released by the caller. The count of live handles therefore shows leaks, and the
 * torch's state shows whether a call got through. One test runs the same sequence by name and by
 * resolved id and compares the outcomes.
 */
#include "platform/java/JavaBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/devices/Vibration.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/TorchDevice.h"

namespace platform {
namespace {

constexpr const char* kHost = "com.example.player.HostActivity";
constexpr const char* kTorch = "com.example.torch.TorchPlugin";

class JavaBridgeTest : public ::testing::Test {
  protected:
    JavaBridgeTest() {
        trace.Attach();
        // The current bridge is a bare pointer to a member, so it is set once the members exist
        // and cleared before they are destroyed.
        JavaBridge::SetCurrent(&bridge);
    }
    ~JavaBridgeTest() override {
        JavaBridge::SetCurrent(nullptr);
        trace.Detach();
    }

    // What the app does to switch the torch: the activity from the host class, then the
    // plugin's static call with it.
    void SwitchTorch(const char* method) {
        // Declared outside the inner block because it must outlive the host's class reference; no
        // wrapper owns it, so it is released by hand at the end.
        JavaHandle activity;
        {
            JavaClassRef host(kHost);
            activity = host.GetStaticObject("currentActivity");
        }
        JavaClassRef plugin(kTorch);
        plugin.CallStatic(method, activity);
        bridge.Release(activity);
    }

    Trace trace;
    TorchDevice torch;
    DesktopJavaBridge bridge{kHost, kTorch, torch};
};

TEST_F(JavaBridgeTest, TheTorchSequenceSwitchesTheLampAndReleasesEveryHandle) {
    SwitchTorch("on");
    EXPECT_TRUE(torch.isOn());
    EXPECT_EQ(bridge.liveHandles(), 0);
    SwitchTorch("off");
    EXPECT_FALSE(torch.isOn());
    EXPECT_EQ(bridge.liveHandles(), 0);
    EXPECT_EQ(bridge.staticCalls(), 2);
}

TEST_F(JavaBridgeTest, AClassRefIsReleasedWhenACallThroughItThrows) {
    // Without an activity the field read throws while the class handle is held, so it takes the
    // reference's destructor, run by unwinding, to bring the count from 1 to 0.
    bridge.SetActivityAvailable(false);
    EXPECT_THROW(
        {
            JavaClassRef host(kHost);
            EXPECT_EQ(bridge.liveHandles(), 1);
            host.GetStaticObject("currentActivity");
        },
        JavaException);
    EXPECT_EQ(bridge.liveHandles(), 0);
    EXPECT_THROW(SwitchTorch("on"), JavaException);
    EXPECT_EQ(bridge.liveHandles(), 0);
    EXPECT_FALSE(torch.isOn());
}

TEST_F(JavaBridgeTest, WrongClassesMethodsFieldsAndArgumentsThrow) {
    JavaClassRef host(kHost);
    JavaClassRef plugin(kTorch);
    const JavaHandle activity = host.GetStaticObject("currentActivity");
    // One null handle, not an empty list: this tests a wrong value, while {} and two test a wrong
    // count.
    const JavaHandle none[] = {JavaHandle{}};
    const JavaHandle two[] = {activity, activity};

    EXPECT_THROW(JavaClassRef("com.example.Missing"), JavaException);
    EXPECT_THROW(plugin.CallStatic("blink", activity), JavaException);
    EXPECT_THROW(plugin.CallStatic("on", plugin.handle()), JavaException) << "not an activity";
    EXPECT_THROW(plugin.CallStatic("on", JavaHandle{}), JavaException);
    EXPECT_THROW(bridge.CallStaticVoid(plugin.handle(), "on", {}), JavaException);
    EXPECT_THROW(bridge.CallStaticVoid(plugin.handle(), "on", two), JavaException);
    EXPECT_THROW(bridge.CallStaticVoid(plugin.handle(), "on", none), JavaException);
    EXPECT_THROW(host.CallStatic("on", activity), JavaException) << "the host has no torch";
    EXPECT_THROW(plugin.GetStaticObject("currentActivity"), JavaException);
    EXPECT_THROW(host.GetStaticObject("mActivity"), JavaException);
    EXPECT_THROW(bridge.CallStaticVoid(activity, "on", two), JavaException);
    EXPECT_FALSE(torch.isOn());

    bridge.Release(activity);
    bridge.Release(activity);  // twice, and unknown handles, are harmless
    bridge.Release(JavaHandle{12345});
    // The two class references remain; the calls that threw left no handle behind.
    EXPECT_EQ(bridge.liveHandles(), 2);
    EXPECT_THROW(plugin.CallStatic("on", activity), JavaException) << "a released activity";
}

// The torch sequence by resolved names, on a bridge of its own, against the same sequence by
// name: each step succeeds or fails alike, with the same message, counts and handles left.
TEST(JavaBridgeIdTest, CallsByIdSucceedAndFailAsTheCallsByName) {
    struct Case {
        const char* cls;
        const char* field;
        const char* plugin;
        const char* method;
        bool activity;  // else the argument is the plugin class itself
    };
    const Case cases[] = {
        {kHost, "currentActivity", kTorch, "on", true},
        {kHost, "currentActivity", kTorch, "off", true},
        {"com.example.Missing", "currentActivity", kTorch, "on", true},
        {kHost, "mActivity", kTorch, "on", true},
        {kTorch, "currentActivity", kTorch, "on", true},
        {kHost, "currentActivity", kHost, "on", true},
        {kHost, "currentActivity", kTorch, "blink", true},
        {kHost, "currentActivity", kTorch, "on", false},
    };
    // Two runs are equal only if they failed with the same messages in the same order and ended
    // with the same counts and lamp state.
    struct Outcome {
        std::vector<std::string> errors;
        int staticCalls, liveHandles;
        bool lit;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [](const Case& c, bool byId, bool activityAvailable) {
        TorchDevice torch;
        DesktopJavaBridge bridge{kHost, kTorch, torch};
        bridge.SetActivityAvailable(activityAvailable);
        Outcome out{};
        // Records the error and carries on, so later steps run with the default handle a failed
        // one left, and their own failures are compared too.
        const auto step = [&](auto&& f) {
            try {
                f();
            } catch (const JavaException& e) {
                out.errors.push_back(e.what());
            }
        };
        JavaHandle cls, activity, plugin;
        step([&] {
            cls = byId ? bridge.FindClass(bridge.ResolveClass(c.cls)) : bridge.FindClass(c.cls);
        });
        step([&] {
            activity = byId ? bridge.GetStaticObjectField(cls, bridge.ResolveStaticField(c.field))
                            : bridge.GetStaticObjectField(cls, c.field);
        });
        // Found by name in both runs, so these differ only in how the first class, the field and
        // the method are looked up.
        step([&] { plugin = bridge.FindClass(c.plugin); });
        const JavaHandle arg[] = {c.activity ? activity : plugin};
        for (int i = 0; i < 2; ++i)  // the second time through the cached meanings
            step([&] {
                if (byId)
                    bridge.CallStaticVoid(plugin, bridge.ResolveStaticMethod(c.method), arg);
                else
                    bridge.CallStaticVoid(plugin, c.method, arg);
            });
        // Only the first class is released: after a fully successful run the activity and the
        // plugin are still counted, so a handle taken by just one way of calling would show.
        bridge.Release(cls);
        out.staticCalls = bridge.staticCalls();
        out.liveHandles = bridge.liveHandles();
        out.lit = torch.isOn();
        return out;
    };
    for (const Case& c : cases)
        for (const bool available : {true, false}) {
            SCOPED_TRACE(std::string(c.cls) + " " + c.field + " " + c.plugin + " " + c.method +
                         (c.activity ? "" : " (class argument)") +
                         (available ? "" : " (no activity)"));
            // The run by name is the reference: a case whose steps fail still passes if both runs
            // fail alike.
            EXPECT_EQ(run(c, true, available), run(c, false, available));
        }
}

TEST_F(JavaBridgeTest, WithoutABridgeFindingAClassThrows) {
    JavaBridge::SetCurrent(nullptr);
    EXPECT_THROW(JavaClassRef{kHost}, JavaException);
}

TEST_F(JavaBridgeTest, AMovedClassRefIsReleasedOnce) {
    {
        JavaClassRef a(kTorch);
        // The move hands the handle over instead of finding the class again, so one stays live,
        // and a can no longer call through it.
        JavaClassRef b(std::move(a));
        EXPECT_EQ(bridge.liveHandles(), 1);
        EXPECT_THROW(a.CallStatic("on", JavaHandle{}), JavaException);
    }
    EXPECT_EQ(bridge.liveHandles(), 0);
}

TEST_F(JavaBridgeTest, TheTorchTracesOnlyChanges) {
    // Of the six calls the first, fourth and sixth change the state, since the torch starts off.
    for (const bool on : {true, true, true, false, false, true}) torch.SetOn(on);
    std::vector<bool> traced;
    for (const TraceRecord* r : trace.Select("torch")) traced.push_back(r->Num("on") != 0);
    EXPECT_EQ(traced, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(torch.switchCount(), 3);
}

class RecordingBackend : public VibrationBackend {
  public:
    void Vibrate(std::int64_t ms) override { calls.push_back(ms); }
    // The -1 marks a cancel in the same list, so its order among the vibrations can be checked.
    void Cancel() override { calls.push_back(-1); }
    std::vector<std::int64_t> calls;
};

TEST(VibrationTest, CallsAreTracedAndReachTheBackendWhenThereIsOne) {
    Trace trace;
    trace.Attach();
    Vibration::Vibrate(10);  // no device: traced, goes nowhere
    RecordingBackend backend;
    // The backend is a local, so it is unset below before it goes out of scope.
    Vibration::SetBackend(&backend);
    Vibration::Init();
    Vibration::Vibrate(40);
    Vibration::Cancel();
    Vibration::SetBackend(nullptr);

    EXPECT_TRUE(Vibration::initialized());
    EXPECT_EQ(backend.calls, (std::vector<std::int64_t>{40, -1}));
    std::vector<std::string> events;
    for (const TraceRecord& r : trace.Records()) events.push_back(r.ev);
    EXPECT_EQ(events,
              (std::vector<std::string>{"vibrate", "vibrate_init", "vibrate", "vibrate_cancel"}));
    // Index 1, because the call made without a backend was traced first.
    EXPECT_EQ(trace.Select("vibrate")[1]->Num("ms"), 40.0);
}

}  // namespace
}  // namespace platform
