// Frame time. The engine advances it at the start of each frame; game code reads it through
// the static accessors. Values are 32-bit floats as the game code states its rules in single
// precision; the running totals are kept in double so long sessions do not drift.
#pragma once

namespace platform {

// Frame times are 32-bit floats: 1/60 rounds to a value whose sum over a second, or a delay
// counted down by it, may land a hair short. Waits, delays and tweens end in the frame whose
// clock reaches their end within this tolerance.
inline constexpr float kTimeTolerance = 1e-5f;
// The slack for an end `seconds` away: float frame times are off by up to 2^-24 each, which
// over a long wait (a day at 0.02 s frames: 2 ms) outgrows kTimeTolerance.
inline constexpr double EndTolerance(double seconds) {
    const double relative = seconds * 0x1p-23;
    return relative > kTimeTolerance ? relative : kTimeTolerance;
}

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    int frameCount = 0;
    int targetFrameRate = -1;  // -1: the platform's default
};

// Reads the current engine's clock. Inline: game code reads it many times a frame.
class Time {
  public:
    static float deltaTime() { return state_->deltaTime; }
    static float unscaledDeltaTime() { return state_->unscaledDeltaTime; }
    static float time() { return static_cast<float>(state_->time); }
    static float unscaledTime() { return static_cast<float>(state_->unscaledTime); }
    static double timeAsDouble() { return state_->time; }
    static double unscaledTimeAsDouble() { return state_->unscaledTime; }
    static float timeScale() { return state_->timeScale; }
    static void SetTimeScale(float scale);
    static int frameCount() { return state_->frameCount; }
    static int targetFrameRate() { return state_->targetFrameRate; }
    static void SetTargetFrameRate(int fps);

  private:
    friend class Engine;
    // The current engine's clock, or a clock at zero while there is no engine.
    static void Follow(const TimeState* state) { state_ = state ? state : &none_; }
    static inline const TimeState none_{};
    static inline const TimeState* state_ = &none_;
};

}  // namespace platform
