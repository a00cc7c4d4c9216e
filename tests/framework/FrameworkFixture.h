// Shared by the framework tests: an engine stepped at 1/60 s, a log, and the framework's
// process-wide singletons reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/VoCore.h"
#include "framework/VoDebug.h"
#include "framework/VoPool.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace Vo {

using Lines = std::vector<std::string>;

// Tags a log entry with the current frame, for example "tick@2", so an expected log checks timing
// as well as order.
inline std::string AtFrame(const std::string& what) {
    return what + "@" + std::to_string(platform::Time::frameCount());
}

class FrameworkTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // The members, engine included, are built before this body runs. The trace is attached after
    // the reset, so it does not pick up the reset itself.
    FrameworkTest() {
        Reset();
        trace.Attach();
    }
    // A destructor body runs before the members are destroyed, so the singletons are reset while
    // the engine still exists.
    ~FrameworkTest() override { Reset(); }

    static void Reset() {
        VoPool::ResetForTests();
        VoCore::ResetForTests();
        VoDebug::ResetForTests();
        VoDebug::ResetFlagsForTests();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    int frame() const { return engine.time().frameCount; }
    Lines Take() { return std::exchange(log, {}); }
    Lines Logged() const {
        Lines out;
        for (const auto* r : trace.Select("log", {})) out.push_back(r->Str("msg"));
        return out;
    }

    // Members are destroyed in reverse order: the engine goes first, so objects that hold a
    // pointer to this log do not outlive it.
    Lines log;
    platform::Trace trace;
    platform::Engine engine;
};

}  // namespace Vo
