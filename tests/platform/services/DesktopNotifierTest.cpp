#include "platform/services/DesktopNotifier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (dir_ / "args").string() << "'\n";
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

TEST_F(DesktopNotifierTest, TextsReachTheProgramAsPlainArgumentsNeverThroughAShell) {
    // A relative PATH entry (the working folder) is never looked in.
    DesktopNotifier notifier("unix:path=/run/user/0/bus", "relative:" + (dir_ / "bin").string());
    ASSERT_EQ(notifier.program(), (dir_ / "bin" / "notify-send").string());
    const std::string marker = (dir_ / "pwned").string();
    notifier.Post({"--urgency=critical $(touch " + marker + ")", "มาดูดวงกัน\n`id`; rm -rf x", {}});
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
        EXPECT_FALSE(fs::exists(dir_ / "args"));
    }
}

}  // namespace
}  // namespace platform
