// Shared by the audio tests: an engine stepped at a quarter second (exact in float, so ramp
// ends land on whole frames), a trace, a settings store, and the process-wide switches reset.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Trace.h"
#include "platform/devices/AudioBus.h"
#include "platform/devices/AudioClip.h"
#include "util/VoDice.h"

namespace Vo {

class AudioTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.25f;

    AudioTest() {
        platform::AudioBuses::Reset();
        VoDice::ResetForTests();
        platform::Random::InitState(7);
        trace.Attach();
        store.MakeCurrent();
    }
    ~AudioTest() override {
        trace.Detach();
        platform::AudioBuses::Reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    // A silent clip of `seconds` at 1000 Hz.
    const platform::AudioClip* Clip(const std::string& name, float seconds) {
        clips.push_back(std::make_unique<platform::AudioClip>(platform::AudioClip::Create(
            name, static_cast<int>(seconds * 1000.0f + 0.5f), 1, 1000, false)));
        return clips.back().get();
    }

    platform::Trace trace;
    platform::SettingsStore store;
    platform::Engine engine;
    std::vector<std::unique_ptr<platform::AudioClip>> clips;
};

}  // namespace Vo
