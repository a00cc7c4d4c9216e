// The real torch path into a JVM: gun, torch feedback, FlashlightPlugin, the JNI bridge and
// the Java plugin, whose lamp is the fixture's torch device.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "JvmFixture.h"
#include "platform/java/JniTorchLamp.h"
#include "weapons/GunFixture.h"

namespace {

// Puts the JNI bridge in place of the one GunFixture set up, for the life of one test. The swap
// happens in the constructor, where gtest's fatal assertions cannot be used, so a missing JVM only
// leaves jni empty there and SetUp reports it.
class JniTorchTest : public GunFixture {
  protected:
    JniTorchTest() {
        env = jvmtest::Env();
        if (!env) return;
        plugin.emplace(env);
        plugin->Reset();
        plugin->SetActivity("main");
        jni = std::make_unique<platform::JniLampBridge>(env, "com.weaponsim.torch.TorchPlugin",
                                                        torch);
        // The scene's plugin starts again, this time behind the JNI bridge.
        engine.DestroyImmediate(flashlight->gameObject());
        // Must come between the two flashlights: the old one goes while its own bridge is still
        // current, and the new one finds the JNI bridge from its first moment.
        platform::JavaBridge::SetCurrent(jni.get());
        flashlight = &engine.CreateObject("Flashlight").AddComponent<FlashlightPlugin>();
        Step();
    }
    ~JniTorchTest() override {
        if (!jni) return;
        engine.DestroyImmediate(flashlight->gameObject());  // its class handle goes first
        EXPECT_EQ(jni->liveHandles(), 0);
        // The current bridge is a raw pointer, so it is turned back to the fixture's bridge before
        // jni is destroyed.
        platform::JavaBridge::SetCurrent(&bridge);
        jni.reset();
        plugin->Reset();
    }
    void SetUp() override { ASSERT_NE(env, nullptr) << "no JVM"; }

    // Frame by frame: no call of any frame leaves a local reference behind.
    void StepChecked(float seconds) {
        // Adding 0.5 rounds to the nearest frame: a quotient of 9.9999 gives 10 frames, where
        // plain truncation would give 9.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            Step();
            // A failure here leaves only this helper; the calling test goes on with its remaining
            // checks.
            ASSERT_EQ(jni->localReferences(), 0) << "frame " << i;
            ASSERT_EQ(jni->liveHandles(), 1);  // the plugin's class only
        }
    }

    // Once mended, the next shot lights the torch again (and the failure run is over).
    template <typename F>
    void ExpectRecovery(F&& mend) {
        // The wait passes with the fault still in place. Mending comes after it and the trace is
        // cleared last, so the count of one covers the new shot alone.
        Release();
        RunFor(kReloadSeconds * 2);
        mend();
        trace.Clear();
        Press();
        EXPECT_EQ(ShotCount(), 1u);
        const auto switches = trace.Select("torch");
        ASSERT_FALSE(switches.empty());
        EXPECT_NE(switches[0]->Num("on"), 0);
        EXPECT_TRUE(plugin->IsLit());
        RunFor(0.5f);
    }

    JNIEnv* env = nullptr;
    std::optional<jvmtest::Plugin> plugin;
    std::unique_ptr<platform::JniLampBridge> jni;
};

TEST_F(JniTorchTest, AShotLightsTheJavaTorchAndDarkensItAfterTheFlashDuration) {
    PlaceGun();
    trace.Clear();
    Hold();
    Step();
    Release();
    EXPECT_TRUE(plugin->IsLit());
    EXPECT_TRUE(torch.isOn());
    StepChecked(0.5f);
    EXPECT_EQ(ShotCount(), 1u);
    EXPECT_EQ(plugin->CallLog(), "on main\noff main");
    EXPECT_FALSE(plugin->IsLit());

    const auto switches = trace.Select("torch");
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0]->frame, Sounds("shot")[0]->frame);
    // The lamp can go dark only on a frame, so it may stay lit up to one kDt longer than asked;
    // 1e-6 absorbs rounding.
    const double lit = switches[1]->t - switches[0]->t;
    EXPECT_GE(lit, gameManager->flashDuration - 1e-6);
    EXPECT_LE(lit, gameManager->flashDuration + kDt + 1e-6);
}

TEST_F(JniTorchTest, AThrowingPluginIsLoggedOnceAndTheGunKeepsFiring) {
    plugin->FailWith("camera in use");
    PlaceGun();
    trace.Clear();
    Hold();
    StepChecked(2.5f);
    Release();
    EXPECT_EQ(ShotCount(), 3u);
    EXPECT_FALSE(torch.isOn());
    const auto errors = trace.Select("log", {{"level", "error"}});
    // Three shots fail but one error is logged: a run of failures is reported once, at its start.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->Str("msg"),
              "Torch call failed: java.lang.IllegalStateException: camera in use");
    // Searching backwards from position 0 makes this a prefix test. The first three calls show
    // that switching goes on after a failure, and later entries are left open.
    EXPECT_EQ(plugin->CallLog().rfind("on main\noff main\non main", 0), 0u);

    ExpectRecovery([&] { plugin->FailWith(nullptr); });
}

TEST_F(JniTorchTest, NoCurrentActivityIsAFailureTheWeaponsLog) {
    plugin->SetActivity(nullptr);
    PlaceGun();
    trace.Clear();
    Hold();
    StepChecked(0.2f);
    EXPECT_EQ(ShotCount(), 1u);
    const auto errors = trace.Select("log", {{"level", "error"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0]->Str("msg").rfind("Torch call failed: java.lang.IllegalArgumentException", 0), 0u)
        << errors[0]->Str("msg");
    // The null activity is refused before the plugin's method runs, so nothing is recorded.
    EXPECT_EQ(plugin->CallLog(), "");
    ExpectRecovery([&] { plugin->SetActivity("main"); });
}

}  // namespace
