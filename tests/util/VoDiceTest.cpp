/*
 * Checks the dice helpers, which draw either from the shared platform generator or from a stored
 * list of values made for a seed. SetListForSeed fills that list, and the Seeded functions walk it
 * in a cycle through a static index. List, seed and index are shared by all callers, so the
 * fixture resets them around each test. Several tests reseed the generator to replay known draws.
 */
#include "util/VoDice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Random.h"

namespace Vo {
namespace {

class VoDiceTest : public ::testing::Test {
  protected:
    // The reset clears what an earlier test left in the static state, and the fixed seed makes the
    // unseeded draws repeatable from run to run.
    VoDiceTest() {
        VoDice::ResetForTests();
        platform::Random::InitState(1);
    }
    ~VoDiceTest() override { VoDice::ResetForTests(); }

    static std::vector<float> ListFor(int seed, int size) {
        VoDice::SetListForSeed(seed, size);
        return VoDice::SeedList();
    }
};

TEST_F(VoDiceTest, TheSeededCycleIsTheSameForTheSameSeed) {
    const auto first = ListFor(7, 5);
    ASSERT_EQ(first.size(), 5u);
    std::vector<float> cycle;
    // Six draws from a list of five show the wrap: the sixth returns the same element as the
    // first.
    for (int i = 0; i < 6; ++i) cycle.push_back(VoDice::NextValue());
    // The index moves before the read: 1, 2, 3, 4, 0, 1.
    EXPECT_EQ(cycle,
              (std::vector<float>{first[1], first[2], first[3], first[4], first[0], first[1]}));
    EXPECT_EQ(ListFor(7, 5), first);
    EXPECT_NE(ListFor(8, 5), first);
    EXPECT_EQ(VoDice::Seed(), 8);
    // The shared generator no longer follows the seed afterwards.
    platform::Random::InitState(8);
    const float seeded = platform::Random::Value();
    VoDice::SetListForSeed(8, 0);
    // Had SetListForSeed left the generator freshly seeded with 8, this draw would equal the value
    // read above.
    EXPECT_NE(platform::Random::Value(), seeded);

    // With one element the index moves from 0 to 1 and wraps back to 0, so the same value comes
    // out each time.
    const auto one = ListFor(3, 1);
    EXPECT_EQ(VoDice::NextValue(), one[0]);
    EXPECT_EQ(VoDice::NextValue(), one[0]);
}

TEST_F(VoDiceTest, AnEmptyListIsRebuiltForSeed99) {
    const auto defaults = ListFor(99, 100);
    VoDice::ResetForTests();
    // The first draw rebuilds the 100 values for seed 99 and moves the index before reading, which
    // gives element 1 and not element 0.
    EXPECT_EQ(VoDice::NextValue(), defaults[1]);
    EXPECT_EQ(VoDice::SeedList().size(), 100u);
    // A size of 0 is accepted and leaves the list empty. Seed 5 is then not used for the next
    // draw, which falls back to the list for seed 99.
    VoDice::SetListForSeed(5, 0);
    EXPECT_TRUE(VoDice::SeedList().empty());
    EXPECT_EQ(VoDice::NextValue(), defaults[1]);
}

TEST_F(VoDiceTest, RangesKeepTheirEnds) {
    // An empty or reversed span gives the start and still uses up a value.
    VoDice::SetListForSeed(11, 10);
    EXPECT_EQ(VoDice::SeededRange(5, 5), 5);
    EXPECT_EQ(VoDice::Index(), 1);
    EXPECT_EQ(VoDice::SeededRange(3, 1), 3);
    EXPECT_EQ(VoDice::Index(), 2);
    platform::Random::InitState(4);
    // Records the first two draws for seed 4. After reseeding, RegularRange must consume the
    // first, so the following direct draw equals the second.
    const float skipped = platform::Random::Value();
    const float next = platform::Random::Value();
    platform::Random::InitState(4);
    EXPECT_EQ(VoDice::RegularRange(5, 5), 5);
    EXPECT_EQ(platform::Random::Value(), next);
    (void)skipped;

    // With r = 1 the top value is endIndex - 1, never endIndex.
    VoDice::SetListForSeed(1, 1);
    for (int i = 0; i < 2000; ++i) {
        const int r = VoDice::RegularRange(0, 2);
        ASSERT_TRUE(r == 0 || r == 1);
        const float f = VoDice::SeededRange(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 0.999f);
        // The span is 4,000,000,000, more than a 32-bit int can hold, so computing it as end minus
        // start in int would overflow.
        const int big = VoDice::RegularRange(-2000000000, 2000000000);
        ASSERT_LT(big, 2000000000);
    }

    std::vector<int> one{42};
    const int before = VoDice::Index();
    // With a single element there is nothing to choose, so index 0 is returned without moving the
    // seeded cycle.
    EXPECT_EQ(VoDice::SeededRandomIndexOf(one), 0);
    EXPECT_EQ(VoDice::Index(), before);
}

// A generator value of exactly 1 (the first draw after seeding 24227910) stays below the
// top: endIndex - 1 for integers, endIndex - 0.001 for floats, and a roll of 1.0 fails.
TEST_F(VoDiceTest, AValueOfExactlyOneStaysBelowTheTop) {
    constexpr int kSeedOfOne = 24227910;
    platform::Random::InitState(kSeedOfOne);
    // Guards the premise of the whole test: if the draw were not exactly 1, the checks below would
    // no longer reach the top edge.
    ASSERT_EQ(platform::Random::Value(), 1.0f) << "the generator changed: find another seed";
    struct Case {
        int start, end, top;
    };
    // A draw of 1 must give 1 for 0 to 2, 31999 for -5 to 32000, and 7 for 7 to 8, where 7 is the
    // sole possible result.
    for (const Case c : {Case{0, 2, 1}, Case{-5, 32000, 31999}, Case{7, 8, 7}}) {
        SCOPED_TRACE(c.end);
        platform::Random::InitState(kSeedOfOne);
        EXPECT_EQ(VoDice::RegularRange(c.start, c.end), c.top);
    }
    platform::Random::InitState(kSeedOfOne);
    EXPECT_FALSE(VoDice::Roll(1.0f));

    VoDice::SetListForSeed(kSeedOfOne, 1);  // the seeded cycle is that one value
    EXPECT_EQ(VoDice::NextValue(), 1.0f);
    EXPECT_EQ(VoDice::SeededRange(0, 2), 1);
    EXPECT_EQ(VoDice::SeededRange(0.0f, 1.0f), 1.0f - 0.001f);
    EXPECT_FALSE(VoDice::SeededRoll(1.0f));
    // Integer chances are percentages. With a drawn value of 1, a chance of 100 is not enough and
    // 101 is.
    EXPECT_FALSE(VoDice::SeededRoll(100));
    EXPECT_TRUE(VoDice::SeededRoll(101));
}

TEST_F(VoDiceTest, RollsAndPicks) {
    for (int i = 0; i < 500; ++i) {
        ASSERT_FALSE(VoDice::Roll(0));
        ASSERT_TRUE(VoDice::Roll(100));
        ASSERT_FALSE(VoDice::Roll(0.0f));
        ASSERT_FALSE(VoDice::SeededRoll(0));
        ASSERT_TRUE(VoDice::SeededRoll(1.0001f));
    }
    std::vector<int> list{1, 2, 3};
    // Passing true takes the picked element out of the list. The three values are distinct, so
    // none equal to the pick may remain.
    const int picked = VoDice::TrueRandomMemberOf(list, true);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(picked >= 1 && picked <= 3);
    EXPECT_EQ(std::count(list.begin(), list.end(), picked), 0);
    const int kept = VoDice::SeededRandomMemberOf(list, false);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_NE(std::find(list.begin(), list.end(), kept), list.end());
    std::vector<int> empty;
    const int at = VoDice::Index();
    EXPECT_EQ(VoDice::SeededRandomMemberOf(empty, true), 0);  // rejected: nothing drawn
    EXPECT_EQ(VoDice::Index(), at);
}

}  // namespace
}  // namespace Vo
