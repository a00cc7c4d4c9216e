#include "weapons/FlashlightPlugin.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/TorchDevice.h"

namespace {

// The class names are settings: a host with its own names is reached through them.
class FlashlightPluginTest : public ::testing::Test {
  protected:
    FlashlightPluginTest() {
        previous_ = platform::JavaBridge::Current();
        platform::JavaBridge::SetCurrent(&bridge);
        plugin.torchPluginClassName = "org.example.lamp.Lamp";
        plugin.hostActivityClassName = "org.example.host.MainActivity";
    }
    // The current bridge is global, so the earlier one is put back before the bridge member is
    // destroyed and its address goes stale.
    ~FlashlightPluginTest() override { platform::JavaBridge::SetCurrent(previous_); }

    // Members are built from top to bottom: the bridge needs the torch, and the object and plugin
    // references need the engine.
    platform::TorchDevice torch;
    platform::DesktopJavaBridge bridge{"org.example.host.MainActivity", "org.example.lamp.Lamp",
                                       torch};
    platform::Engine engine;
    platform::GameObject& object = engine.CreateObject("Flashlight");
    FlashlightPlugin& plugin = object.AddComponent<FlashlightPlugin>();

  private:
    platform::JavaBridge* previous_ = nullptr;
};

TEST_F(FlashlightPluginTest, SwitchesTheTorchAndReleasesEveryHandleButTheClass) {
    plugin.TurnOn();  // before Start: no class yet
    EXPECT_EQ(bridge.staticCalls(), 0);
    engine.Step(1.0f / 60);
    EXPECT_EQ(bridge.liveHandles(), 1);

    plugin.TurnOn();
    EXPECT_TRUE(torch.isOn());
    plugin.TurnOn();  // harmless while lit
    plugin.TurnOff();
    EXPECT_FALSE(torch.isOn());
    // On, on and off make three calls, but the second on changes nothing, so the lamp switches
    // only twice.
    EXPECT_EQ(bridge.staticCalls(), 3);
    EXPECT_EQ(torch.switchCount(), 2);
    EXPECT_EQ(bridge.liveHandles(), 1);

    engine.DestroyImmediate(object);
    EXPECT_EQ(bridge.liveHandles(), 0);
}

TEST_F(FlashlightPluginTest, AFailedActivityLookupReachesTheCallerWithNoHandleLeft) {
    engine.Step(1.0f / 60);
    bridge.SetActivityAvailable(false);
    EXPECT_THROW(plugin.TurnOn(), platform::JavaException);
    EXPECT_THROW(plugin.TurnOff(), platform::JavaException);
    EXPECT_FALSE(torch.isOn());
    EXPECT_EQ(bridge.staticCalls(), 0);
    EXPECT_EQ(bridge.liveHandles(), 1);

    bridge.SetActivityAvailable(true);
    plugin.TurnOn();
    EXPECT_TRUE(torch.isOn());
}

TEST_F(FlashlightPluginTest, AFailedCallStillReleasesTheActivity) {
    // The host class exists, so its lookup in the first step succeeds and the failure moves to the
    // static call.
    plugin.torchPluginClassName = plugin.hostActivityClassName;  // a class without "on"
    engine.Step(1.0f / 60);
    EXPECT_THROW(plugin.TurnOn(), platform::JavaException);
    EXPECT_EQ(bridge.staticCalls(), 1);
    EXPECT_EQ(bridge.liveHandles(), 1);
}

// A host without the plugin keeps running: the lookup failure is logged once and the torch
// calls then do nothing.
TEST_F(FlashlightPluginTest, AMissingPluginClassIsLoggedAndLeavesTheCallsInert) {
    platform::Trace trace;
    trace.Attach();
    plugin.torchPluginClassName = "org.example.lamp.Missing";
    EXPECT_NO_THROW(engine.Step(1.0f / 60));
    const auto errors = trace.Select("log", {{"level", "error"}});
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0]->Str("msg").rfind("Torch plugin unavailable: ", 0), 0u);
    EXPECT_NO_THROW(plugin.TurnOn());
    EXPECT_NO_THROW(plugin.TurnOff());
    EXPECT_EQ(bridge.staticCalls(), 0);
    EXPECT_FALSE(torch.isOn());
    EXPECT_EQ(bridge.liveHandles(), 0);
    trace.Detach();
}

}  // namespace
