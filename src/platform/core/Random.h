// The process-wide uniform random source. One small generator of our own, so that a seed gives
// the same sequence on every platform and standard library.
#pragma once

#include <cstdint>

namespace platform {

class Random {
  public:
    static void InitState(int seed);
    // In [0, 1], both ends included.
    static float Value();
    // In [a, b); a when the range is empty.
    static int Range(int a, int b);
    // Between a and b, both ends included, in either order.
    static float Range(float a, float b);

  private:
    static std::uint32_t Next();
};

}  // namespace platform
