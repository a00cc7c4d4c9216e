// What every weapon test scene stands on: a trace, the torch behind the desktop Java bridge,
// and the game's switches at their start values. Fixtures built on it declare their engine
// last, so that its teardown still reaches the bridge, the trace and their clips.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/core/Trace.h"
#include "platform/devices/AudioClip.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/TorchDevice.h"
#include "weapons/FireMode.h"
#include "weapons/GameManager.h"
#include "weapons/WeaponStyle.h"

class WeaponDevicesFixture : public ::testing::Test {
  protected:
    WeaponDevicesFixture() {
        trace.Attach();
        previousBridge_ = platform::JavaBridge::Current();
        platform::JavaBridge::SetCurrent(&bridge);
        ResetStatics();
    }

    ~WeaponDevicesFixture() override {
        platform::JavaBridge::SetCurrent(previousBridge_);
        ResetStatics();
        trace.Detach();
    }

    static void ResetStatics() {
        GameManager::isFlashEnabled = true;
        GameManager::isVibrationEnabled = true;
        GameManager::isScreenFlashEnabled = false;
        GameManager::selectedFireMode = FireMode::Auto;
        GameManager::selectedWeaponStyle = WeaponStyle::Rifle;
    }

    // Silence of a known length.
    static platform::AudioClip Clip(const char* name, float seconds) {
        platform::AudioClip clip;
        clip.name = name;
        clip.frequency = 1000;
        clip.samples.assign(static_cast<std::size_t>(seconds * 1000.0f), 0.0f);
        return clip;
    }

    platform::Trace trace;
    platform::TorchDevice torch;
    platform::DesktopJavaBridge bridge{"com.weaponsim.app.PlayerActivity",
                                       "com.weaponsim.torch.TorchPlugin", torch};

  private:
    platform::JavaBridge* previousBridge_ = nullptr;
};
