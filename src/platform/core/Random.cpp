#include "platform/core/Random.h"

#include <algorithm>

namespace platform {
namespace {

struct State {
    std::uint32_t s[4];
};

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Neighbouring seeds must give unrelated sequences, and xorshift must never start all zero.
State Seeded(int seed) {
    std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    State st{{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
              static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)}};
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
    return st;
}

State& Current() {
    static State state = Seeded(1);
    return state;
}

}  // namespace

void Random::InitState(int seed) {
    Current() = Seeded(seed);
}

std::uint32_t Random::Next() {
    // xorshift128
    std::uint32_t* s = Current().s;
    std::uint32_t t = s[3];
    const std::uint32_t w = s[0];
    s[3] = s[2];
    s[2] = s[1];
    s[1] = w;
    t ^= t << 11;
    t ^= t >> 8;
    s[0] = t ^ w ^ (w >> 19);
    return s[0];
}

float Random::Value() {
    // 24 bits fit a float exactly, and dividing by 2^24 - 1 lets both 0 and 1 come out.
    constexpr float kMax = 16777215.0f;
    return static_cast<float>(Next() >> 8) / kMax;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejects the top partial block so that every value is equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float a, float b) {
    const float v = Value();
    // This form lands on a and b exactly at the ends; the clamp absorbs rounding in between.
    const float r = a * (1.0f - v) + b * v;
    return std::clamp(r, std::min(a, b), std::max(a, b));
}

}  // namespace platform
