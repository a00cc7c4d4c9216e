/*
 * Checks that 64-bit integers and booleans survive in a settings store that holds them as ints. A
 * long is split into two int entries whose names end in _lowBits and _highBits, and reading joins
 * them again, taking a missing half from the default. Most tests pass a store explicitly; the last
 * uses the overloads that work on the current one.
 */
#include "platform/core/PrefsExtended.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/SettingsStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory. The process id and the test name keep runs at the same time
// apart, and SetUp clears anything left under the same name.
class PrefsExtendedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("weaponsim_prefs_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed cleanup here instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
};

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST_F(PrefsExtendedTest, LongRoundTripsThroughFile) {
    const std::vector<std::int64_t> values = {0,    -1,         (std::int64_t{1} << 32) + 5, kMin,
                                              kMax, 0xFFFFFFFF, -(std::int64_t{1} << 32)};
    const fs::path file = dir_ / "prefs";
    {
        // This store lives only inside the block, so the values read back later can come only from
        // the file.
        SettingsStore s(file);
        for (std::size_t i = 0; i < values.size(); ++i)
            PrefsExtended::SetLong(s, "v" + std::to_string(i), values[i]);
        ASSERT_TRUE(s.Save());
    }
    SettingsStore s(file);
    s.Load();
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(PrefsExtended::GetLong(s, "v" + std::to_string(i), 12345), values[i]) << i;
}

TEST_F(PrefsExtendedTest, LongIsStoredAsTwoNamedHalves) {
    struct Case {
        std::int64_t value;
        int low, high;
    };
    // The low half keeps its bit pattern: 0xFFFFFFFF is stored as low -1 and high 0. Joining must
    // not extend the sign of the low half, or the result would be -1.
    const std::vector<Case> cases = {
        {(std::int64_t{1} << 32) + 5, 5, 1},
        {-1, -1, -1},
        {0xFFFFFFFF, -1, 0},
        {kMin, 0, std::numeric_limits<int>::min()},
        {kMax, -1, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SettingsStore s;
        PrefsExtended::SetLong(s, "score", c.value);
        // 77 is not an expected half in these cases, so a missing key would show up.
        EXPECT_EQ(s.GetInt("score_lowBits", 77), c.low);
        EXPECT_EQ(s.GetInt("score_highBits", 77), c.high);
        EXPECT_FALSE(s.HasKey("score"));

        // Halves written by other code combine the same way.
        SettingsStore direct;
        direct.SetInt("score_lowBits", c.low);
        direct.SetInt("score_highBits", c.high);
        EXPECT_EQ(PrefsExtended::GetLong(direct, "score"), c.value);
    }
}

TEST_F(PrefsExtendedTest, MissingHalvesComeFromTheDefault) {
    // The halves of the default are 3 and 9, so the results below show which half came from where.
    const std::int64_t def = (std::int64_t{3} << 32) + 9;
    SettingsStore s;
    EXPECT_EQ(PrefsExtended::GetLong(s, "t", def), def);
    EXPECT_EQ(PrefsExtended::GetLong(s, "t", kMin), kMin);
    s.SetInt("t_highBits", 1);
    // The high half 1 is stored and the low half 9 comes from the default.
    EXPECT_EQ(PrefsExtended::GetLong(s, "t", def), (std::int64_t{1} << 32) + 9);
    s.DeleteAll();
    s.SetInt("t_lowBits", -1);
    // The stored -1 fills the low half with ones and the default supplies the 3 above it.
    EXPECT_EQ(PrefsExtended::GetLong(s, "t", def), (std::int64_t{3} << 32) + 0xFFFFFFFF);
}

TEST_F(PrefsExtendedTest, BoolIsTrueOnlyForOne) {
    struct Case {
        int stored;
        bool expected;
    };
    for (const auto& c : std::vector<Case>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        SCOPED_TRACE(c.stored);
        SettingsStore s;
        s.SetInt("flag", c.stored);
        // The default is the opposite of the expected answer, so returning it by mistake would
        // fail.
        EXPECT_EQ(PrefsExtended::GetBool(s, "flag", !c.expected), c.expected);
    }
    SettingsStore s;
    EXPECT_TRUE(PrefsExtended::GetBool(s, "flag", true));
    EXPECT_FALSE(PrefsExtended::GetBool(s, "flag", false));
    PrefsExtended::SetBool(s, "flag", true);
    EXPECT_EQ(s.GetInt("flag"), 1);
    PrefsExtended::SetBool(s, "flag", false);
    EXPECT_EQ(s.GetInt("flag", 5), 0);
}

TEST_F(PrefsExtendedTest, OverloadsUseTheCurrentStore) {
    EXPECT_EQ(PrefsExtended::GetLong("x", 4), 4);
    PrefsExtended::SetBool("b", true);  // no current store: dropped
    {
        SettingsStore s;
        s.MakeCurrent();
        // Its halves are 1 and the smallest int, so both must be stored for the value to come
        // back.
        PrefsExtended::SetLong("x", kMin + 1);
        PrefsExtended::SetBool("b", true);
        EXPECT_EQ(PrefsExtended::GetLong(s, "x"), kMin + 1);
        EXPECT_EQ(PrefsExtended::GetLong("x"), kMin + 1);
        EXPECT_TRUE(PrefsExtended::GetBool("b"));
    }
    // The store that was current has been destroyed by now, and the call must still work.
    EXPECT_TRUE(PrefsExtended::GetBool("b", true));
}

}  // namespace
}  // namespace platform
