/*
 * Runs the notifier against small shell scripts named notify-send, so that what reaches the
 * program can be read back from a file. The notifier takes a bus address and a search path; if it
 * finds no program to run, it logs the notification instead. Posting only starts a process, so a
 * test has to wait before it looks at the result. The last test uses a script that hangs, to show
 * that neither posting nor destruction waits for it.
 */
#include "platform/services/DesktopNotifier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/core/Trace.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DesktopNotifierTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("weaponsim_notify_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "bin");
        // A stand-in for the real program: writes each argument it got on a line of its own.
        const fs::path program = dir_ / "bin" / "notify-send";
        // The temporary stream closes at the end of the statement, so the script is complete
        // before anything runs it. Its output replaces the args file, which therefore holds the
        // last run only.
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (dir_ / "args").string() << "'\n";
        // Without the execute permission the script couldn't be run as a program.
        fs::permissions(program, fs::perms::owner_all);
        trace_.Attach();
    }
    void TearDown() override {
        trace_.Detach();
        fs::remove_all(dir_);
    }
    std::string Args() const {
        std::ifstream in(dir_ / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    Trace trace_;
};

// The "--" ahead of the texts ends the options, so a title that begins with "--urgency" stays a
// title. The line break in the body arrives as a space, and the marker file would exist only if
// something had run the $(touch ...) part.
TEST_F(DesktopNotifierTest, TextsReachTheProgramAsPlainArgumentsNeverThroughAShell) {
    // A relative PATH entry (the working folder) is never looked in.
    DesktopNotifier notifier("unix:path=/run/user/0/bus", "relative:" + (dir_ / "bin").string());
    ASSERT_EQ(notifier.program(), (dir_ / "bin" / "notify-send").string());
    const std::string marker = (dir_ / "pwned").string();
    notifier.Post({"--urgency=critical $(touch " + marker + ")", "มาดูดวงกัน\n`id`; rm -rf x", {}});
    // The program runs on its own after Post; without the wait, Args() could read a missing or
    // half-written file.
    notifier.WaitAll();
    EXPECT_EQ(Args(), "--app-name=weaponsim\n--\n--urgency=critical $(touch " + marker +
                          ")\nมาดูดวงกัน `id`; rm -rf x\n");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(DesktopNotifierTest, WithoutASessionBusOrTheProgramANotificationIsALogLine) {
    const struct {
        const char* what;
        std::string bus, path;
    } cases[] = {
        {"no session bus", "", (dir_ / "bin").string()},
        {"no program on the path", "unix:path=/run/user/0/bus", (dir_ / "nowhere").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trace_.Clear();
        DesktopNotifier notifier(c.bus, c.path);
        EXPECT_TRUE(notifier.program().empty());
        notifier.Post({"Horoscope", "Come and see your stars", {}});
        EXPECT_EQ(
            trace_.Count("log", {{"msg", "Notification: Horoscope - Come and see your stars"}}),
            1u);
        // The args file would exist if the script in bin had run, which matters in the first case,
        // where the path does lead to it.
        EXPECT_FALSE(fs::exists(dir_ / "args"));
    }
}

TEST_F(DesktopNotifierTest, AProgramThatNeverReturnsHoldsNothingUpAndEndsAtItsTimeLimit) {
    // Reads a FIFO that nobody writes: it never returns by itself.
    fs::create_directories(dir_ / "stuck");
    // The shell blocks while opening this FIFO for reading, because no writer ever comes.
    ASSERT_EQ(::mkfifo((dir_ / "never").c_str(), 0600), 0);
    const fs::path program = dir_ / "stuck" / "notify-send";
    std::ofstream(program) << "#!/bin/sh\nread x < '" << (dir_ / "never").string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);

    // The last argument is the time limit, kept at 1 so that the test ends soon.
    auto notifier = std::make_unique<DesktopNotifier>("unix:path=/run/user/0/bus",
                                                      (dir_ / "stuck").string(), "notify-send", 1);
    notifier->Post({"Horoscope", "Come and see your stars", {}});
    notifier->Post({"Horoscope", "Once more", {}});
    // Copied out now, because the notifier is gone when the processes are checked.
    const std::vector<int> started = notifier->running();
    ASSERT_EQ(started.size(), 2u);
    notifier.reset();  // quitting does not wait on them
    for (const int pid : started) {
        int status = 0;
        // This works only while the children are still unreaped, so the notifier's destructor must
        // neither wait for them nor collect them. SIGALRM as the cause of death shows that the
        // time limit ended them.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << status;
    }
}

}  // namespace
}  // namespace platform
