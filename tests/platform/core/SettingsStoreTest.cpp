/*
 * Tests the settings store on real files: exact round trips, damaged or unusable files, links,
 * permissions, and saves that fail at a chosen system call. Each test works in a temporary folder
 * of its own and follows one pattern: set and save through one store, alter the disk, then load
 * through a second store, which can know no more than the file tells it. Errors are read from the
 * trace, and the raw bytes on disk are compared to show what was or was not touched. The rule
 * behind most cases is that a save either replaces the whole file or leaves the old content in
 * place, and that a change not yet saved stays pending.
 */
#include "platform/core/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/FileCalls.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, not as
// an error.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next line can already read the file.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == on floats
// does.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep test programs running side by side out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("weaponsim_settings_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        trace_.Attach();
    }
    void TearDown() override {
        trace_.Detach();
        // With an error code the removal reports failure there and does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto* r : trace_.Select("log", {{"level", "error"}}))
            out.push_back(r->Str("msg"));
        return out;
    }

    fs::path dir_;
    Trace trace_;
};

const std::vector<std::string>& TrickyStrings() {
    // Strings likely to break a line-based text format: separators, line breaks, percent signs,
    // control bytes, UTF-8, and text that resembles a line of the file itself. The one with a NUL
    // is built with its length, 3 + 1 + 6 = 10, since without it the constructor would stop at the
    // NUL.
    static const std::vector<std::string> v = {
        "",
        "plain",
        "two words",
        " leading and trailing ",
        "key=value=more",
        "line\nbreak\r\n",
        "tab\there",
        "100%25 %",
        std::string("nul\0inside", 10),
        "\x7f\x01\x1f",
        "ภาษาไทย ทดสอบ",
        "checksum 0000000000000000",
        "i x 1",
    };
    return v;
}

const std::vector<float>& TrickyFloats() {
    // Values that a decimal or careless conversion would change: a signed zero, fractions with no
    // exact binary form, the smallest and largest magnitudes, an infinity, and a NaN whose payload
    // bits must come back too.
    static const std::vector<float> v = {
        0.0f,
        -0.0f,
        0.1f,
        -1.0f / 3.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(0x7fc01234u),  // NaN with a payload
    };
    return v;
}

TEST_F(SettingsStoreTest, ContentSurvivesRestartExactly) {
    const fs::path file = dir_ / "prefs.txt";
    const auto& strings = TrickyStrings();
    const auto& floats = TrickyFloats();
    const std::vector<int> ints = {0, -1, 42, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()};
    {
        // The inner scope ends the writing store before the file is read again, as a restart
        // would.
        SettingsStore s(file);
        // Tricky strings serve as both keys and values.
        for (std::size_t i = 0; i < strings.size(); ++i) s.SetString(strings[i], strings[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            s.SetFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) s.SetInt("i" + std::to_string(i), ints[i]);
        // The same key is set under two types. The later one replaces the earlier, so after the
        // reload the string is there and the int and float reads give their defaults.
        s.SetInt("retyped", 5);
        s.SetString("retyped", "now a string");
        ASSERT_TRUE(s.Save());
    }
    SettingsStore s(file);
    s.Load();
    for (const auto& str : strings) {
        SCOPED_TRACE(str);
        EXPECT_TRUE(s.HasKey(str));
        EXPECT_EQ(s.GetString(str, "missing"), str);
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(i);
        // The default 99 is not among the stored values, so a key that got lost cannot pass by
        // accident.
        EXPECT_EQ(Bits(s.GetFloat("f" + std::to_string(i), 99.0f)), Bits(floats[i]));
    }
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(s.GetInt("i" + std::to_string(i), 99), ints[i]);
    EXPECT_EQ(s.GetString("retyped"), "now a string");
    EXPECT_EQ(s.GetInt("retyped", 7), 7);
    EXPECT_EQ(s.GetFloat("retyped", 2.5f), 2.5f);
    EXPECT_TRUE(Errors().empty());
    // A completed save leaves no temporary beside the file.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.txt.tmp"));
}

TEST_F(SettingsStoreTest, AccessorsAndDeletion) {
    // Built without a path, so this store lives in memory and the test needs no file.
    SettingsStore s;
    EXPECT_EQ(s.GetInt("none", 3), 3);
    EXPECT_EQ(s.GetString("none", "dflt"), "dflt");
    s.SetInt("a", 1);
    s.SetFloat("b", 2.0f);
    s.SetString("c", "three");
    EXPECT_EQ(s.GetString("a", "x"), "x");  // wrong type reads the default
    EXPECT_EQ(s.GetInt("b", 9), 9);
    s.DeleteKey("b");
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_TRUE(s.HasKey("a"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("c"));
}

// The same fifty keys go in forwards and backwards. Equal files show that the order of writing
// does not depend on the order of setting.
TEST_F(SettingsStoreTest, SameContentWritesSameBytes) {
    SettingsStore a(dir_ / "a");
    SettingsStore b(dir_ / "b");
    for (int i = 0; i < 50; ++i) a.SetInt("k" + std::to_string(i), i);
    for (int i = 49; i >= 0; --i) b.SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(a.Save());
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(ReadBytes(dir_ / "a"), ReadBytes(dir_ / "b"));
}

TEST_F(SettingsStoreTest, SaveWritesOnlyAfterAChange) {
    const fs::path file = dir_ / "prefs";
    SettingsStore s(file);
    s.SetInt("volume", 7);
    ASSERT_TRUE(s.Save());
    // A marker shows whether the next Save rewrote the file.
    WriteBytes(file, "marker");
    EXPECT_TRUE(s.Save());
    // Setting the value already stored is not a change, so the marker must survive the save that
    // follows.
    s.SetInt("volume", 7);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(ReadBytes(file), "marker");
    // A different value does count, and the save replaces the whole marker.
    s.SetInt("volume", 8);
    EXPECT_TRUE(s.Save());
    EXPECT_NE(ReadBytes(file), "marker");

    SettingsStore reloaded(file);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetInt("volume"), 8);
    WriteBytes(file, "marker");
    EXPECT_TRUE(reloaded.Save());  // freshly loaded is clean
    EXPECT_EQ(ReadBytes(file), "marker");
}

TEST_F(SettingsStoreTest, MemoryOnlyAndMissingFileTouchNothing) {
    // Working from inside the empty test folder means that a file written to a relative path by
    // mistake would turn up there.
    const fs::path old = fs::current_path();
    fs::current_path(dir_);
    {
        SettingsStore mem;
        mem.SetInt("x", 1);
        EXPECT_TRUE(mem.Save());
        // With no file behind it, Load must not wipe the values already set.
        mem.Load();
        EXPECT_EQ(mem.GetInt("x"), 1);
    }
    // The working directory belongs to the whole process, so it is put back before anything else
    // runs.
    fs::current_path(old);
    EXPECT_TRUE(fs::is_empty(dir_));

    SettingsStore missing(dir_ / "not_there");
    missing.Load();
    EXPECT_FALSE(missing.HasKey("x"));
    // A missing file is the normal first start: no log record at all is expected, not merely no
    // error.
    EXPECT_EQ(trace_.Count("log"), 0u);
    EXPECT_TRUE(fs::is_empty(dir_));
}

struct Damage {
    const char* name;
    // Gets the bytes of a good file and returns the damaged version.
    std::function<std::string(const std::string&)> mutate;
    const char* says;  // part of the log message naming the problem
};

TEST_F(SettingsStoreTest, DamagedFileIsReportedKeptAsideAndNotReused) {
    // For the lost checksum line, the search for a newline starts at size - 2 to skip the final
    // one, and the text is cut behind the newline it finds: "a\nb\n" becomes "a\n". The future
    // version swaps the first line alone and leaves the body as it was.
    const std::vector<Damage> cases = {
        {"garbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\x00\xff", 10); },
         "header"},
        {"empty", [](const std::string&) { return std::string(); }, "empty"},
        {"cut mid-body", [](const std::string& s) { return s.substr(0, s.size() / 2); },
         "truncated"},
        {"checksum line lost",
         [](const std::string& s) { return s.substr(0, s.rfind('\n', s.size() - 2) + 1); },
         "truncated"},
        {"flipped byte",
         [](const std::string& s) {
             std::string t = s;
             // Turns 'v' (0x76) into 'V' (0x56). The line still looks well formed, so the checksum
             // is what has to catch it.
             t[s.find("volume")] ^= 0x20;
             return t;
         },
         "checksum"},
        {"future version",
         [](const std::string& s) { return "weaponsim-settings 9" + s.substr(s.find('\n')); },
         "version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        // A folder per case keeps the name "prefs.damaged" free for each of them.
        const fs::path sub = dir_ / c.name;
        fs::create_directory(sub);
        const fs::path file = sub / "prefs";
        {
            SettingsStore s(file);
            s.SetInt("volume", 7);
            s.SetString("name", "ผู้เล่น");
            ASSERT_TRUE(s.Save());
        }
        const std::string damaged = c.mutate(ReadBytes(file));
        WriteBytes(file, damaged);

        SettingsStore s(file);
        s.Load();
        // Both keys must be missing, even in cases where their lines are still intact: a damaged
        // file is dropped as a whole.
        EXPECT_FALSE(s.HasKey("volume"));
        EXPECT_FALSE(s.HasKey("name"));
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        // The copy must hold the damaged bytes exactly, so that nothing is lost for someone who
        // wants to recover them.
        EXPECT_EQ(ReadBytes(sub / "prefs.damaged"), damaged);

        s.SetInt("volume", 3);
        ASSERT_TRUE(s.Save());
        // Looked at again after the save, which must not disturb the copy.
        EXPECT_EQ(ReadBytes(sub / "prefs.damaged"), damaged);
        SettingsStore again(file);
        again.Load();
        EXPECT_EQ(again.GetInt("volume"), 3);
    }
}

TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesEarlierCopies) {
    const fs::path file = dir_ / "prefs";
    for (int i = 0; i < 3; ++i) {
        WriteBytes(file, "junk " + std::to_string(i));
        // A store made just for this load; it moves the junk away, so the next round can write a
        // new file under the same name.
        SettingsStore(file).Load();
    }
    EXPECT_EQ(ReadBytes(dir_ / "prefs.damaged"), "junk 0");
    // The first copy has no number, and later ones count from 1, so three rounds end at ".2".
    EXPECT_EQ(ReadBytes(dir_ / "prefs.damaged.1"), "junk 1");
    EXPECT_EQ(ReadBytes(dir_ / "prefs.damaged.2"), "junk 2");
    EXPECT_FALSE(fs::exists(file));
}

// Everything under `dir` with its type and content, to show that nothing was touched.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> out;
    // The iterator does not go into linked folders by default, so a link that points to itself
    // cannot trap it.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        // Gives the type of the entry itself; plain status() would follow a link to its target.
        const auto type = it->symlink_status().type();
        std::string line = it->path().lexically_relative(dir).string() + " " +
                           std::to_string(static_cast<int>(type));
        // Content is read from regular files alone, because opening a fifo for reading would block
        // until a writer came.
        if (type == fs::file_type::regular) line += " " + ReadBytes(it->path());
        if (type == fs::file_type::symlink) line += " -> " + fs::read_symlink(it->path()).string();
        out.push_back(line);
    }
    // Directory order is unspecified, so two listings can be compared only once sorted.
    std::sort(out.begin(), out.end());
    return out;
}

// What a save left beside the file: anything named like a temporary.
std::vector<std::string> Temporaries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

// Puts something other than a readable regular file at the store's path. Loading must report it,
// saving must fail, and the folder's listing must be the same before and after.
TEST_F(SettingsStoreTest, PathsThatAreNotUsableFilesAreNeverMovedOrWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* says;
    };
    std::vector<Case> cases = {
        {"folder with files",
         [](const fs::path& f) {
             fs::create_directories(f / "photos");
             WriteBytes(f / "photos" / "cat.jpg", "meow");
         },
         "not a regular file"},
        {"empty folder", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "not a regular file"},
        {"link to a folder",
         [](const fs::path& f) {
             // The folder the link points to stands beside it, inside the listed folder, so
             // writing through the link would show in the listing as well.
             fs::create_directory(f.string() + "-target");
             fs::create_symlink(f.filename().string() + "-target", f);
         },
         "not a regular file"},
        {"link loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         "cannot be read"},
    };
    // Root may read a file whatever its permissions say, so the case would not fail as intended
    // there.
    if (::geteuid() != 0) {
        cases.push_back({"no read permission",
                         [](const fs::path& f) {
                             WriteBytes(f, "weaponsim-settings 1\n");
                             fs::permissions(f, fs::perms::none);
                         },
                         "cannot be opened"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        const fs::path sub = dir_ / c.name;
        fs::create_directory(sub);
        const fs::path file = sub / "prefs";
        c.make(file);
        // Taken before the store exists, so that Load is covered by the comparison as well as
        // Save.
        const auto before = Listing(sub);

        SettingsStore s(file);
        s.Load();
        EXPECT_NE(s.FileProblem().find(file.string()), std::string::npos) << s.FileProblem();
        EXPECT_NE(s.FileProblem().find(c.says), std::string::npos) << s.FileProblem();
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];

        s.SetInt("volume", 3);
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(s.LastSaveFailed());
        EXPECT_EQ(Listing(sub), before);

        // The player's way out: the same store, in memory only.
        s.ForgetFile();
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.GetInt("volume"), 3);
        EXPECT_EQ(Listing(sub), before);
        // Gives the permissions back so that the folder can be removed at the end. The entry may
        // be a link that leads nowhere, hence nofollow and an error code that is ignored.
        fs::permissions(sub, fs::perms::owner_all, fs::perm_options::add);
        std::error_code ec;
        fs::permissions(file, fs::perms::owner_all,
                        fs::perm_options::add | fs::perm_options::nofollow, ec);
    }
}

TEST_F(SettingsStoreTest, AFileMissingOnlyItsLastNewlineIsKept) {
    const fs::path file = dir_ / "prefs";
    {
        SettingsStore s(file);
        s.SetInt("volume", 7);
        s.SetString("name", "ผู้เล่น");
        ASSERT_TRUE(s.Save());
    }
    std::string text = ReadBytes(file);
    // Removes the final newline and nothing else: each stored value and the checksum are still
    // complete, so the file counts as good.
    text.pop_back();
    WriteBytes(file, text);
    SettingsStore s(file);
    s.Load();
    EXPECT_EQ(s.GetInt("volume"), 7);
    EXPECT_EQ(s.GetString("name"), "ผู้เล่น");
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(fs::exists(dir_ / "prefs.damaged"));

    // One byte more gone and the checksum no longer verifies.
    text.pop_back();
    WriteBytes(file, text);
    SettingsStore cut(file);
    cut.Load();
    EXPECT_FALSE(cut.HasKey("volume"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("truncated"), std::string::npos) << Errors()[0];
}

TEST_F(SettingsStoreTest, ADamagedFileThatCouldNotBeMovedIsMovedAtTheNextSave) {
    const fs::path file = dir_ / "prefs";
    WriteBytes(file, "junk");
    // Every name it could be kept under is taken, so the move fails.
    WriteBytes(dir_ / "prefs.damaged", "old");
    // Together with the name without a number this takes 1000 names, up to ".999".
    for (int n = 1; n < 1000; ++n) WriteBytes(dir_ / ("prefs.damaged." + std::to_string(n)), "old");

    SettingsStore s(file);
    s.Load();
    s.SetInt("volume", 2);
    // With no free name the junk cannot be moved, and the save is refused rather than written over
    // it.
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(ReadBytes(file), "junk");

    // One gap in the middle is enough: the next save looks for a free name again, moves the junk
    // to ".500", and then writes its own file.
    fs::remove(dir_ / "prefs.damaged.500");
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.LastSaveFailed());
    EXPECT_EQ(ReadBytes(dir_ / "prefs.damaged.500"), "junk");
    SettingsStore reloaded(file);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetInt("volume"), 2);
}

TEST_F(SettingsStoreTest, SavingThroughALinkKeepsTheLink) {
    fs::create_directory(dir_ / "dotfiles");
    const fs::path link = dir_ / "prefs";
    // The target is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("dotfiles/prefs.txt", link);  // dangling until the first save
    // The first round has to create the file behind a dangling link, the second has to replace a
    // file already there.
    for (int volume : {1, 2}) {
        SettingsStore s(link);
        s.Load();
        s.SetInt("volume", volume);
        ASSERT_TRUE(s.Save());
        // Renaming the new file onto the link's own name would turn the link into a regular file.
        EXPECT_TRUE(fs::is_symlink(link));
        // Opened by its real path, to show that the content landed there and not in the link's
        // place.
        SettingsStore target(dir_ / "dotfiles" / "prefs.txt");
        target.Load();
        EXPECT_EQ(target.GetInt("volume"), volume);
    }
    EXPECT_TRUE(Errors().empty());
}

// Breaks the place being saved to after one good save. The failing save must log one error with
// the path and the system's text for `err`, and the same store must succeed once the obstacle is
// cleared.
TEST_F(SettingsStoreTest, FailedSaveReportsAndKeepsOldFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& sub)> obstruct;
        std::function<void(const fs::path& sub)> clear;
        int err;
    };
    const std::vector<Case> cases = {
        {"directory removed", [](const fs::path& sub) { fs::remove_all(sub); },
         [](const fs::path& sub) { fs::create_directory(sub); }, ENOENT},
        {"directory is a file",
         [](const fs::path& sub) {
             fs::remove_all(sub);
             WriteBytes(sub, "x");
         },
         [](const fs::path& sub) {
             fs::remove(sub);
             fs::create_directory(sub);
         },
         ENOTDIR},
        {"target is a directory",
         [](const fs::path& sub) {
             // The folder is given content so that it cannot be replaced like an empty one;
             // putting a file in a directory's place fails with EISDIR.
             fs::remove(sub / "prefs");
             fs::create_directories(sub / "prefs" / "x");
         },
         [](const fs::path& sub) { fs::remove_all(sub / "prefs"); }, EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        const fs::path sub = dir_ / c.name;
        fs::create_directory(sub);
        const fs::path file = sub / "prefs";
        SettingsStore s(file);
        s.SetInt("volume", 1);
        ASSERT_TRUE(s.Save());
        const std::string before = ReadBytes(file);

        c.obstruct(sub);
        s.SetInt("volume", 2);
        EXPECT_FALSE(s.Save());
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::strerror(c.err)), std::string::npos) << errors[0];
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(ReadBytes(file), before);
        }
        if (fs::is_directory(sub)) {
            // Where the folder is still there, the failed save must have cleaned up after itself.
            EXPECT_EQ(Temporaries(sub), std::vector<std::string>{});
        }

        // The change is still pending, so the next Save writes it.
        c.clear(sub);
        EXPECT_TRUE(s.Save());
        SettingsStore reloaded(file);
        reloaded.Load();
        EXPECT_EQ(reloaded.GetInt("volume"), 2);
    }
}

// Places something under the temporary's name before a save. The save has to succeed anyway and
// must not write into whatever that name leads to.
TEST_F(SettingsStoreTest, ALeftoverTemporaryIsRemovedByNameAndNeverWrittenThrough) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& tmp, const fs::path& other)> make;
        bool staysThere;  // a folder is never removed
    };
    const std::vector<Case> cases = {
        {"hard link to another file",
         [](const fs::path& tmp, const fs::path& other) { fs::create_hard_link(other, tmp); },
         false},
        {"link to another file",
         [](const fs::path& tmp, const fs::path& other) { fs::create_symlink(other, tmp); }, false},
        {"dangling link",
         [](const fs::path& tmp, const fs::path& other) {
             fs::create_symlink(other.string() + "-new", tmp);
         },
         false},
        {"fifo",
         [](const fs::path& tmp, const fs::path&) { ASSERT_EQ(::mkfifo(tmp.c_str(), 0600), 0); },
         false},
        {"plain file", [](const fs::path& tmp, const fs::path&) { WriteBytes(tmp, "half a save"); },
         false},
        {"folder",
         [](const fs::path& tmp, const fs::path&) {
             fs::create_directories(tmp);
             WriteBytes(tmp / "keep", "mine");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        const fs::path sub = dir_ / c.name;
        fs::create_directory(sub);
        const fs::path other = sub / "other.txt";
        WriteBytes(other, "someone else's");
        const fs::path file = sub / "prefs";
        // Run once with no settings file and once over the one just saved, since the two may take
        // different paths through the save.
        for (const bool firstSave : {true, false}) {
            SCOPED_TRACE(firstSave ? "no file yet" : "over a file");
            // Clears the name for the next obstacle, including a folder that the save left
            // standing.
            fs::remove_all(sub / "prefs.tmp");
            c.make(sub / "prefs.tmp", other);
            SettingsStore s(file);
            s.Load();
            s.SetInt("volume", firstSave ? 1 : 2);
            EXPECT_TRUE(s.Save());
            EXPECT_TRUE(Errors().empty());
            // The hard link and the symbolic link both lead to this file, so opening the
            // temporary's name for writing would have changed its text.
            EXPECT_EQ(ReadBytes(other), "someone else's");
            EXPECT_FALSE(fs::exists(other.string() + "-new"));
            // symlink_status looks at the name itself; a plain exists() would follow a dangling
            // link and call it absent.
            EXPECT_EQ(fs::exists(fs::symlink_status(sub / "prefs.tmp")), c.staysThere);
            SettingsStore reloaded(file);
            reloaded.Load();
            EXPECT_EQ(reloaded.GetInt("volume"), firstSave ? 1 : 2);
        }
        if (c.staysThere) {
            EXPECT_EQ(ReadBytes(sub / "prefs.tmp" / "keep"), "mine");
        }
    }
}

TEST_F(SettingsStoreTest, ASaveKeepsTheFilesModeAndOwnerAndANewFileIsTheUsers) {
    // With this mask an ordinary new file often ends up as 0644, so finding 0600 below shows that
    // the store asked for the narrower mode itself. The mask belongs to the whole process and is
    // put back at the end.
    const mode_t oldMask = ::umask(022);
    const fs::path fresh = dir_ / "fresh";
    SettingsStore s(fresh);
    s.SetInt("volume", 1);
    ASSERT_TRUE(s.Save());
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    // The mask 07777 drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // 0400 has no write permission even for the owner. Saving still works because the old file is
    // replaced by a new one and not written to.
    for (const mode_t mode : {0600u, 0640u, 0644u, 0400u}) {
        SCOPED_TRACE(mode);
        const fs::path file = dir_ / ("mode" + std::to_string(mode));
        {
            SettingsStore first(file);
            first.SetInt("volume", 1);
            ASSERT_TRUE(first.Save());
        }
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        // Who owns it stays, where the process may give it away (as root).
        const bool canChown = ::geteuid() == 0;
        if (canChown) {
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        // A new store loads the file after its mode and owner were changed, so it can learn them
        // only from the disk.
        SettingsStore t(file);
        t.Load();
        t.SetInt("volume", 2);
        ASSERT_TRUE(t.Save());
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (canChown) {
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, 65534u);
        }
    }
    ::umask(oldMask);
}

// Fails the n-th call of one kind with `err`; every other call is the real one. Writes can be
// cut to a few bytes each, as a full pipe or a signal cuts them.
class FailingCalls final : public FileCalls {
  public:
    // kKinds comes last and gives the number of kinds, which sizes the counters.
    enum Kind { kOpen, kWrite, kFsync, kClose, kLink, kRename, kKinds };
    // Counting starts at 1, so nth = 0 fails no call and leaves only the limit on write size.
    FailingCalls(Kind kind, int nth, int err, std::size_t maxWrite)
        : kind_(kind), nth_(nth), err_(err), maxWrite_(maxWrite) {}

    int Open(const char* path, int flags, mode_t mode) override {
        return Fails(kOpen) ? -1 : System().Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        // A short count is a legal result of a write, so the caller has to go on with the rest.
        // With a limit of 7, a 20-byte write comes back as 7, 7 and 6.
        return Fails(kWrite) ? -1 : System().Write(fd, data, std::min(size, maxWrite_));
    }
    int Fsync(int fd) override { return Fails(kFsync) ? -1 : System().Fsync(fd); }
    int Close(int fd) override {
        // A failed close still releases the descriptor.
        const bool fails = Fails(kClose);
        const int r = System().Close(fd);
        if (fails) errno = err_;
        return fails ? -1 : r;
    }
    int Link(int fd, const char* path) override {
        return Fails(kLink) ? -1 : System().Link(fd, path);
    }
    int Rename(const char* from, const char* to) override {
        return Fails(kRename) ? -1 : System().Rename(from, to);
    }
    // The counters are already past zero when a call is checked, so 0 matches none and later calls
    // go through.
    void Off() { nth_ = 0; }

  private:
    bool Fails(Kind k) {
        // The increment stands first so that calls of each kind are counted whether or not they
        // match. For kFsync with nth 2, the first fsync brings its count to 1 and passes, the
        // second brings it to 2 and fails.
        if (++counts_[k] != nth_ || k != kind_) return false;
        errno = err_;
        return true;
    }

    Kind kind_;
    int nth_;
    int err_;
    std::size_t maxWrite_;
    int counts_[kKinds] = {};
};

TEST_F(SettingsStoreTest, EachStepOfASaveThatFailsKeepsTheOldFileAndIsReported) {
    using C = FailingCalls;
    // No limit: std::min then leaves the size of each write as it is.
    constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    // Each row fails one call of one kind and says whether the save must still succeed. "short
    // writes, then disk full" lets three writes of at most 16 bytes through before the fourth
    // fails, so the error strikes a partly written file. The rows with `saves` true are conditions
    // the store has to work around.
    const struct {
        const char* name;
        C::Kind kind;
        int nth;
        int err;
        std::size_t maxWrite;
        bool saves;
    } cases[] = {
        {"disk full", C::kWrite, 1, ENOSPC, kWhole, false},
        {"I/O error", C::kWrite, 1, EIO, kWhole, false},
        {"short writes, then disk full", C::kWrite, 4, ENOSPC, 16, false},
        {"short writes", C::kWrite, 0, 0, 7, true},
        {"fsync fails", C::kFsync, 1, EIO, kWhole, false},
        {"close fails", C::kClose, 1, EIO, kWhole, false},
        {"naming the temporary fails", C::kLink, 1, ENOSPC, kWhole, false},
        {"rename fails", C::kRename, 1, EIO, kWhole, false},
        {"directory fsync fails", C::kFsync, 2, EIO, kWhole, false},
        // Where the system has no unnamed files, or no /proc to name them by.
        {"no unnamed files", C::kOpen, 1, EOPNOTSUPP, kWhole, true},
        {"unnamed file cannot be named", C::kLink, 1, ENOENT, kWhole, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        // The folder is named by the row's index, since a case name such as "I/O error" contains a
        // slash and would be taken as two path parts.
        const fs::path sub = dir_ / std::to_string(&c - cases);
        fs::create_directory(sub);
        const fs::path file = sub / "prefs";
        SettingsStore s(file);
        s.SetInt("volume", 1);
        // This save uses the real calls and provides the old file that a failing one must
        // preserve.
        ASSERT_TRUE(s.Save());
        const std::string before = ReadBytes(file);

        C calls(c.kind, c.nth, c.err, c.maxWrite);
        s.SetFileCalls(calls);
        // 200 values of 14 characters make at least 2800 bytes, enough for the limits of 7 and 16
        // to cut the output into many writes.
        for (int i = 0; i < 200; ++i) s.SetString("key" + std::to_string(i), "a longer value");
        s.SetInt("volume", 2);
        EXPECT_EQ(s.Save(), c.saves);
        EXPECT_EQ(s.LastSaveFailed(), !c.saves);
        EXPECT_EQ(Temporaries(sub), std::vector<std::string>{});
        SettingsStore now(file);
        now.Load();
        // Whether or not the save worked, what is on disk must load without a complaint.
        EXPECT_TRUE(now.FileProblem().empty());
        if (c.saves) {
            EXPECT_TRUE(Errors().empty());
            EXPECT_EQ(now.GetInt("volume"), 2);
            continue;
        }
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::strerror(c.err)), std::string::npos) << errors[0];
        // Once renamed, the new file is whole; only its surviving a power cut is in doubt.
        if (c.kind == C::kFsync && c.nth == 2) {
            EXPECT_EQ(now.GetInt("volume"), 2);
        } else {
            EXPECT_EQ(ReadBytes(file), before);
        }

        // The change is still pending: the next save writes it.
        calls.Off();
        EXPECT_TRUE(s.Save());
        SettingsStore reloaded(file);
        reloaded.Load();
        EXPECT_EQ(reloaded.GetInt("volume"), 2);
        // The last of the 200 keys shows that the tail of the long content was written as well.
        EXPECT_EQ(reloaded.GetString("key199"), "a longer value");
    }
}

// Current() follows the store that was last made current. When that store is destroyed the pointer
// becomes null and does not fall back to the earlier one.
TEST_F(SettingsStoreTest, CurrentFollowsMakeCurrentAndDestruction) {
    SettingsStore outer;
    outer.MakeCurrent();
    {
        SettingsStore inner;
        // Merely creating a store does not make it current.
        EXPECT_EQ(SettingsStore::Current(), &outer);
        inner.MakeCurrent();
        EXPECT_EQ(SettingsStore::Current(), &inner);
        inner.SetInt("x", 4);
        EXPECT_EQ(SettingsStore::Current()->GetInt("x"), 4);
    }
    EXPECT_EQ(SettingsStore::Current(), nullptr);
    // A store that was never current may come and go without disturbing the one that is.
    outer.MakeCurrent();
    { SettingsStore other; }
    EXPECT_EQ(SettingsStore::Current(), &outer);
}

}  // namespace
}  // namespace platform
