// Dice of the framework, on the platform's shared random generator. Two sources side by side:
// the true-random one draws from the generator directly; the seeded one hands out, in a fixed
// cycle, a list of values drawn once under a given seed, so the same seed gives the same
// sequence again. All static; main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace Vo {

class VoDice {
  public:
    // The next value of the seeded cycle; the first use without a list builds seed 99 × 100.
    static float NextValue();
    // Builds the seeded list, then re-seeds the shared generator from the clock.
    static void SetListForSeed(int seed, int poolSize);
    // Seeds the shared generator with minute×10000 + second×100 + millisecond (UTC) plus a
    // draw in [0, 10000).
    static void ResetSharedSeed();

    static bool SeededRoll(float probability);
    static bool SeededRoll(int percent);
    static bool Roll(float probability);
    static bool Roll(int percent);

    // [startIndex, endIndex); startIndex when the span is below 1. A value is drawn in every
    // case.
    static int RegularRange(int startIndex, int endIndex);
    static int SeededRange(int startIndex, int endIndex);
    // startIndex .. endIndex - 0.001.
    static float SeededRange(float startIndex, float endIndex);

    template <typename List>
    static int TrueRandomIndexOf(const List& list) {
        return list.size() == 1 ? 0 : RegularRange(0, static_cast<int>(list.size()));
    }
    template <typename List>
    static int SeededRandomIndexOf(const List& list) {
        return list.size() == 1 ? 0 : SeededRange(0, static_cast<int>(list.size()));
    }
    // A member, removed from the list when asked. An empty list gives T{} and draws nothing.
    template <typename T>
    static T TrueRandomMemberOf(std::vector<T>& list, bool removeAfterCheck) {
        if (list.empty()) return T{};
        return Take(list, TrueRandomIndexOf(list), removeAfterCheck);
    }
    template <typename T>
    static T SeededRandomMemberOf(std::vector<T>& list, bool removeAfterCheck) {
        if (list.empty()) return T{};
        return Take(list, SeededRandomIndexOf(list), removeAfterCheck);
    }

    // Read-only views of the seeded state, for diagnostics and tests.
    static int Index() { return index; }
    static int Seed() { return seed; }
    static const std::vector<float>& SeedList() { return seedList; }
    // Tests only: back to the state at process start.
    static void ResetForTests();

  private:
    static int Range(int startIndex, int endIndex, float randValue);
    static float Range(float startIndex, float endIndex, float randValue);
    template <typename T>
    static T Take(std::vector<T>& list, int i, bool remove) {
        T value = list[static_cast<std::size_t>(i)];
        if (remove) list.erase(list.begin() + i);
        return value;
    }

    static inline std::int32_t index = 0;
    static inline std::int32_t seed = 0;
    static inline std::vector<float> seedList;
};

}  // namespace Vo
