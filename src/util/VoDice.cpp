/*
 * Produces random numbers, indices and yes-or-no rolls from the shared generator or from a stored
 * list. NextValue steps through seedList for the seeded calls, while the others draw from the
 * generator; both kinds of integer range share one mapping in Range. SetListForSeed puts the
 * generator into a known state to fill the list, so it ends with ResetSharedSeed to keep later
 * unseeded draws from continuing that sequence.
 */
#include "util/VoDice.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace Vo {
namespace {

// One reading of the engine's wall clock (UTC); midnight of year 1 without an engine.
platform::DateTime UtcNow() {
    platform::Engine* e = platform::Engine::Current();
    return e ? e->clock().UtcNow() : platform::DateTime{};
}

}  // namespace

float VoDice::NextValue() {
    // A list left empty by a poolSize of 0 or less is replaced here too.
    if (seedList.empty()) SetListForSeed(99, 100);
    // The index moves before the read: a new list of three values is handed out in the order 1, 2,
    // 0.
    ++index;
    if (index == static_cast<int>(seedList.size())) index = 0;
    return seedList[static_cast<std::size_t>(index)];
}

void VoDice::SetListForSeed(int _seed, int poolSize) {
    seed = _seed;
    platform::Random::InitState(_seed);
    index = 0;
    seedList.clear();
    for (int i = 0; i < poolSize; ++i) seedList.push_back(platform::Random::Value());
    ResetSharedSeed();
}

void VoDice::ResetSharedSeed() {
    constexpr std::int64_t kTicksPerMs = platform::DateTime::kTicksPerSecond / 1000;
    const auto minute = (UtcNow().ticks / (60 * platform::DateTime::kTicksPerSecond)) % 60;
    const auto second = (UtcNow().ticks / platform::DateTime::kTicksPerSecond) % 60;
    const auto millisecond = (UtcNow().ticks / kTicksPerMs) % 1000;
    const int r = platform::Random::Range(0, 10000);
    // At minute 12, second 34 and millisecond 567 the clock part is 120000 + 3400 + 567 = 123967.
    platform::Random::InitState(static_cast<int>(minute * 10000 + second * 100 + millisecond + r));
}

bool VoDice::SeededRoll(float probability) {
    return NextValue() < probability;
}

bool VoDice::SeededRoll(int percent) {
    return NextValue() * 100.0f < static_cast<float>(percent);
}

bool VoDice::Roll(float probability) {
    return platform::Random::Value() < probability;
}

bool VoDice::Roll(int percent) {
    // The draw is 0 to 99, so 30 is met by the 30 values 0 to 29, and 100 by every draw.
    return platform::Random::Range(0, 100) < percent;
}

int VoDice::RegularRange(int startIndex, int endIndex) {
    return Range(startIndex, endIndex, platform::Random::Value());
}

int VoDice::SeededRange(int startIndex, int endIndex) {
    return Range(startIndex, endIndex, NextValue());
}

float VoDice::SeededRange(float startIndex, float endIndex) {
    return Range(startIndex, endIndex, NextValue());
}

int VoDice::Range(int startIndex, int endIndex, float randValue) {
    // Taken in 64 bits, as the distance between two ints can exceed an int.
    const std::int64_t span = std::int64_t{endIndex} - startIndex;
    if (span < 1) return startIndex;
    // The margin keeps a randValue of 1 inside the range: a span of 6 gives floor(5.999) = 5.
    const float offset = std::floor((static_cast<float>(span) - 0.001f) * randValue);
    // Past 2^15 the 0.001 margin is lost in single precision: keep below endIndex anyway.
    std::int64_t result = startIndex + static_cast<std::int64_t>(offset);
    if (result > std::int64_t{endIndex} - 1) result = std::int64_t{endIndex} - 1;
    if (result < startIndex) result = startIndex;
    return static_cast<int>(result);
}

float VoDice::Range(float startIndex, float endIndex, float randValue) {
    return (endIndex - startIndex - 0.001f) * randValue + startIndex;
}

void VoDice::ResetForTests() {
    index = 0;
    seed = 0;
    seedList.clear();
}

}  // namespace Vo
