// How the desktop player ends: on a signal in the middle of a script, and when its last save
// fails. Each test runs the real player under a virtual display; skipped without xvfb-run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PlayerLifeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("weaponsim_player_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The player under a virtual display; `inside` runs in the display's shell before it
    // (exec) becomes the player. stdout and stderr go to `log` through a pipe, which no
    // file-size limit applies to.
    std::string Command(const std::string& inside, const std::string& args) const {
        return "cd '" + dir_.string() +
               "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME='" +
               (dir_ / "config").string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() +
               "' xvfb-run -a -s '-screen 0 1280x720x24' sh -c '" + inside + " exec \"" +
               WEAPONSIM_EXE + "\" play " + args + "' 2>&1 | cat > log; exit ${PIPESTATUS[0]}";
    }
    static pid_t Start(const std::string& command) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/bin/bash", "bash", "-c", command.c_str(), nullptr);
            ::_exit(127);
        }
        return child;
    }
    // The exit code, or -1 when it ended otherwise.
    static int Wait(pid_t child) {
        int status = 0;
        if (::waitpid(child, &status, 0) != child) return -2;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(PlayerLifeTest, AScriptedRunQuitsCleanlyOnSigtermAndSigint) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        fs::remove_all(dir_ / "shots");
        fs::create_directories(dir_ / "shots");
        // The screenshot is a FIFO: opening it here waits until the script has got that far.
        const fs::path started = dir_ / "shots" / "started.png";
        ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
        std::ofstream(dir_ / "long.sim") << "frames 2\nscreenshot started\nframes 1000000\n";
        const pid_t child = Start(Command("echo $$ > pid;", "--script long.sim --shots shots"));
        ASSERT_GT(child, 0);
        const int fifo = ::open(started.c_str(), O_RDONLY);
        ASSERT_GE(fifo, 0);
        char buf[4096];
        while (::read(fifo, buf, sizeof buf) > 0) {
        }
        ::close(fifo);
        const pid_t player = std::stoi(ReadAll(dir_ / "pid"));
        ASSERT_EQ(::kill(player, sig), 0);
        const int code = Wait(child);
        const std::string log = ReadAll(dir_ / "log");
        EXPECT_EQ(code, 0) << log;
        EXPECT_NE(log.find("quit on signal " + std::to_string(sig)), std::string::npos) << log;
    }
}

TEST_F(PlayerLifeTest, AFailedFinalSaveExits1WithTheMessage) {
    // Under a file-size limit of 0 every write of a file fails.
    const int code = Wait(Start(Command("ulimit -f 0;", "--seconds 0.5")));
    const std::string log = ReadAll(dir_ / "log");
    EXPECT_EQ(code, 1) << log;
    EXPECT_NE(log.find("settings.txt': writing the new copy: " + std::string(std::strerror(EFBIG))),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("weaponsim: the settings could not be saved"), std::string::npos) << log;
}

}  // namespace
