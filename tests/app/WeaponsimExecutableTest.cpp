// Runs the real binary the way a person or CI would, through the shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "app/RunCommand.h"

namespace {

using Result = CommandResult;

// stderr is dropped so that stdout alone must be the trace.
Result RunExe(const std::string& args) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY '" WEAPONSIM_EXE "' " + args + " 2>/dev/null";
    return RunCommand(command);
}

// Every line a flat JSON object that starts with the frame, the time and the event kind.
void ExpectTrace(const std::string& out) {
    static const std::regex kRecord(
        R"re(^\{"f":\d+,"t":\d+\.\d{3},"ev":"[a-z_]+"(,"[a-z_]+":("([^"\\]|\\.)*"|-?[0-9.e+-]+|true|false|null))*\}$)re");
    std::istringstream in(out);
    int lines = 0;
    bool quit = false;
    for (std::string line; std::getline(in, line); ++lines) {
        EXPECT_TRUE(std::regex_match(line, kRecord)) << line;
        quit = quit || line.find(R"("ev":"app","state":"quit")") != std::string::npos;
    }
    EXPECT_GT(lines, 2);
    EXPECT_TRUE(quit) << "the run did not reach its end";
}

TEST(WeaponsimExecutableTest, SimRunsTheBasicScenarioToATrace) {
    const Result r = RunExe("sim '" WEAPONSIM_SCENARIO_DIR "/basic.sim'");
    EXPECT_EQ(r.exitCode, 0);
    ExpectTrace(r.out);
    EXPECT_EQ(r.out.rfind(R"({"f":0,"t":0.000,"ev":"sim",)", 0), 0u) << r.out.substr(0, 80);
}

TEST(WeaponsimExecutableTest, WithoutADisplayTheDemoPlaysAndIsToldOrTraced) {
    for (const char* args : {"demo", "play --trace"}) {
        SCOPED_TRACE(args);
        const Result r = RunExe(args);
        EXPECT_EQ(r.exitCode, 0);
        ExpectTrace(r.out);
    }
    // A person gets a few lines about what was played, not the trace.
    for (const char* args : {"", "play"}) {
        SCOPED_TRACE(args);
        const Result r = RunExe(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out.find(R"({"f":)"), std::string::npos);
        EXPECT_LT(std::count(r.out.begin(), r.out.end(), '\n'), 15) << r.out;
        for (const char* said : {"played without a window", "Kestrel AR: 22 shots",
                                 "Twinfang Saber: charged up 1 time, activated 1 time"})
            EXPECT_NE(r.out.find(said), std::string::npos) << said << "\n" << r.out;
    }
    // The account ends with the command for the full trace, and it works as printed.
    const std::string out = RunExe("play").out;
    const std::string lead = "The full trace: ";
    const std::size_t at = out.rfind(lead);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string command = out.substr(at + lead.size(), out.find('\n', at) - at - lead.size());
    EXPECT_EQ(command.rfind(WEAPONSIM_EXE, 0), 0u) << command;
    const Result traced =
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + command + " 2>/dev/null");
    EXPECT_EQ(traced.exitCode, 0);
    ExpectTrace(traced.out);
}

// A binary copied beside a `data` folder reads every data file from there, the catalogue as
// well as the demo script: a broken catalogue there stops it, where the source tree's was read.
TEST(WeaponsimExecutableTest, ACopiedBinaryReadsItsDataBesideIt) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::path(WEAPONSIM_EXE).parent_path() / ("copied_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::error_code ec;
    fs::create_hard_link(WEAPONSIM_EXE, dir / "weaponsim", ec);
    if (ec) fs::copy_file(WEAPONSIM_EXE, dir / "weaponsim");
    std::ofstream(dir / "data" / "catalogue.json") << "{\"rifles\": [], \"sabers\": []}";
    const Result r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u WEAPONSIM_DATA_DIR '" +
                                (dir / "weaponsim").string() + "' demo 2>&1");
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find((dir / "data" / "catalogue.json").string() + ": missing field 'scifi'"),
              std::string::npos)
        << r.out;
}

TEST(WeaponsimExecutableTest, ExitCodesForBadInput) {
    const struct {
        std::string args;
        int exitCode;
    } cases[] = {
        {"--help", 0},
        {"sim '" WEAPONSIM_SCENARIO_DIR "/no-such.sim'", 1},
        {"sim", 2},
        {"sim '" WEAPONSIM_SCENARIO_DIR "/basic.sim' --lang fr", 2},
        {"fly", 2},
        {"play --screenshot /no-such-folder/shot.png", 1},
        {"play --size 10x10", 2},
        {"play --shots /no-such-folder --script x.sim", 1},
        {"play --script /no-such.sim", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = RunExe(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.exitCode != 0) {
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(WeaponsimExecutableTest, HelpOnEveryCommandPrintsUsageAndExitsZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"--help", "usage: weaponsim"},
        {"help", "usage: weaponsim"},
        {"play --help", "usage: weaponsim"},
        {"play -h", "usage: weaponsim"},
        {"demo --help", "usage: weaponsim demo"},
        {"sim --help", "usage: weaponsim sim SCRIPT"},
        {"sim x.sim --dt 2 --help", "usage: weaponsim sim SCRIPT"},
    };
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(args);
        const Result r = RunExe(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find(says), std::string::npos) << r.out;
    }
}

// Under a file-size limit the save fails with EFBIG: the program says so and exits 1, instead
// of being ended by SIGXFSZ, and the old file stays.
TEST(WeaponsimExecutableTest, ASaveOverTheFileSizeLimitIsReportedAndKeepsTheOldFile) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("weaponsim_fsize_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "save.sim").string();
    const std::string prefs = (dir / "prefs.txt").string();
    std::ofstream(script) << "prefs set coins int 7\nframes 1\n";
    const std::string sim = "'" WEAPONSIM_EXE "' sim '" + script + "' --prefs '" + prefs + "'";
    ASSERT_EQ(RunCommand(sim + " >/dev/null 2>&1").exitCode, 0);
    std::ofstream(script) << "prefs set coins int 8\nframes 1\n";
    const std::string before = [&] {
        std::ifstream in(prefs);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    const Result r = RunCommand("ulimit -f 0; " + sim + " 2>&1 >/dev/null");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find(std::strerror(EFBIG)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(prefs), std::string::npos) << r.out;
    std::ifstream in(prefs);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    fs::remove_all(dir);
}

}  // namespace
