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

class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace platform
