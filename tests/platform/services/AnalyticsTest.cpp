// The desktop's analytics file: never blocks on what is in its place, holds whole lines only,
// and stays bounded.
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Trace.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Takes the bytes unchanged, so a missing final newline shows in a comparison. A file that can't
// be opened gives an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Splits on newlines and drops them, so a last line without its newline looks the same as a whole
// one. Tests where that matters compare ReadBytes instead.
std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The exact line the sink writes for an event named "e" plus n, without its newline: Event(1) is
// {"time":"","name":"e1","params":{}}. Comparisons are byte for byte, so key order and the empty
// time count too.
std::string Event(int n) {
    return R"({"time":"","name":"e)" + std::to_string(n) + R"(","params":{}})";
}

// Gives each test an empty folder, named after the process and the test so that parallel runs
// don't meet, and a trace that records what is logged.
class AnalyticsFileSinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("weaponsim_analytics_" + std::to_string(::getpid()) + "_" + info->name());
        // A run that died before TearDown may have left a folder of the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        trace_.Attach();
    }
    void TearDown() override {
        trace_.Detach();
        fs::remove_all(dir_);
    }
    // Counts since the trace was attached or last cleared, which is why loops that check each case
    // on its own call Clear first.
    std::size_t Errors() const { return trace_.Count("log", {{"level", "error"}}); }

    fs::path dir_;
    Trace trace_;
};

TEST_F(AnalyticsFileSinkTest, WhatIsNotARegularFileIsReportedOnceAndLeftAlone) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        // Opening a FIFO for writing blocks until someone reads it.
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"link to a fifo",
         [](const fs::path& p) {
             // The FIFO lies beside the link, and the link's target is a bare file name, which
             // resolves against the link's own folder.
             ASSERT_EQ(::mkfifo((p.string() + "-fifo").c_str(), 0600), 0);
             fs::create_symlink(p.filename().string() + "-fifo", p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        const fs::path path = dir_ / c.name;
        c.make(path);
        // status() follows links, so the link case compares the FIFO behind it. Replacing the link
        // with a regular file would change the type.
        const auto type = fs::status(path).type();
        AnalyticsFileSink sink(path.string());
        EXPECT_FALSE(sink.usable());
        // The single error has to cover the refused open and all three sends.
        for (int i = 0; i < 3; ++i) sink.Send("e", {});
        EXPECT_EQ(Errors(), 1u);
        EXPECT_EQ(fs::status(path).type(), type);
    }
}

// Each case puts down the old content, opens a sink on it and sends one event. Whatever follows
// the last newline must be gone before the new line lands: nine bytes of Event(2), which are
// {"time":", would otherwise run into Event(9).
TEST_F(AnalyticsFileSinkTest, APartialLastLineIsDroppedOnOpen) {
    const struct {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"whole lines", Event(1) + "\n", Event(1) + "\n" + Event(9) + "\n"},
        {"cut line", Event(1) + "\n" + Event(2).substr(0, 9), Event(1) + "\n" + Event(9) + "\n"},
        {"only a cut line", Event(2).substr(0, 9), Event(9) + "\n"},
        {"a long cut line", Event(1) + "\n" + std::string(10000, 'x'),
         Event(1) + "\n" + Event(9) + "\n"},
        {"missing", "", Event(9) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / c.name;
        // The "missing" case creates no file, so the sink has to create it.
        if (!c.before.empty()) std::ofstream(path, std::ios::binary) << c.before;
        AnalyticsFileSink sink(path.string());
        sink.Send("e9", {});
        EXPECT_EQ(ReadBytes(path), c.after);
    }
    EXPECT_EQ(Errors(), 0u);
}

// Writes a few bytes at a time; while `full`, the disk is full after the first few.
class FullDisk final : public FileCalls {
  public:
    // Passes on at most four bytes a call, so the caller has to carry on after short writes:
    // Event(1) with its newline is 36 bytes and needs at least nine calls. A refusal looks like
    // that of write(2): -1 with errno set.
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        if (full && written_ >= 10) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = System().Write(fd, data, std::min<std::size_t>(size, 4));
        if (n > 0) written_ += static_cast<std::size_t>(n);
        return n;
    }
    bool full = false;

  private:
    std::size_t written_ = 0;
};

TEST_F(AnalyticsFileSinkTest, AnAppendCutShortLeavesNoPartialLine) {
    const fs::path path = dir_ / "analytics.jsonl";
    // Declared before the sink, which goes on using it, so that it is destroyed after it. Setting
    // `full` later therefore affects a sink that is already open.
    FullDisk calls;
    AnalyticsFileSink sink(path.string(), AnalyticsFileSink::kMaxBytes, calls);
    sink.Send("e1", {});
    calls.full = true;
    sink.Send("e2", {});
    sink.Send("e3", {});
    EXPECT_EQ(ReadBytes(path), Event(1) + "\n");
    // Two failed sends in a row make one report. Both events are lost, and e4 later follows e1
    // directly.
    EXPECT_EQ(Errors(), 1u);
    calls.full = false;
    sink.Send("e4", {});
    EXPECT_EQ(ReadBytes(path), Event(1) + "\n" + Event(4) + "\n");
}

TEST_F(AnalyticsFileSinkTest, PastItsBoundTheFileMovesAsideAndANewOneBegins) {
    const fs::path path = dir_ / "analytics.jsonl";
    // Two-digit numbers keep all lines equally long, 37 bytes with the newline, so the bound of
    // 185 holds exactly five. e15 moves e10 to e14 aside, and e20 replaces those with e15 to e19.
    const std::size_t line = Event(10).size() + 1;
    AnalyticsFileSink sink(path.string(), 5 * line);
    for (int i = 10; i < 22; ++i) sink.Send("e" + std::to_string(i), {});
    // Five lines a file; the oldest file is replaced.
    EXPECT_EQ(Lines(path.string() + ".1"),
              (std::vector<std::string>{Event(15), Event(16), Event(17), Event(18), Event(19)}));
    EXPECT_EQ(Lines(path), (std::vector<std::string>{Event(20), Event(21)}));
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace platform
