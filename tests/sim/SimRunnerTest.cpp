/*
 * Runs small scripts through SimRunner and checks the exit code, the JSON trace, the error text
 * and what a component in the scene saw. The fixture writes each script to a folder of its own,
 * starts the runner with a tiny app whose scene holds one Recorder, and lets that component fill
 * frames_ and start_ while the run lasts. Tests set hooks_ and appStarts_ before the run, because
 * the app hands them over during set-up. Exit code 0 stands for a completed run, 1 for one that
 * failed on a file, the app or a command, and 2 for a bad command line or a refused script.
 */
#include "sim/SimRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/JsonValue.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::Engine;
using platform::Vec3;

// What one Update saw. The flags are sampled inside the frame, so an edge that arrives a frame
// late or lasts two frames shows up in the list.
struct Seen {
    int frame = 0;
    bool held = false;
    bool down = false;
    bool up = false;
    bool back = false;
    Vec3 accel;
    // -1 means the store has no such key, -2 that there is no current store at all.
    int coins = 0;
};

// Values taken once, in the first Start. While started is false no frame has run, which is how
// tests prove that a run was refused before it began.
struct AtStart {
    bool started = false;
    float random = -1.0f;
    std::string utc;
    std::string local;
    platform::SystemInfo::Language lang = platform::SystemInfo::Language::English;
};

// What game code would see of the runner's input, settings and clock, frame by frame.
class Recorder : public platform::Component {
  public:
    // Both pointers belong to the fixture, which outlives the engine of the run; the component
    // only writes through them.
    Recorder(std::vector<Seen>* frames, AtStart* start) : frames_(frames), start_(start) {}

  protected:
    void Start() override {
        start_->started = true;
        // This draw is compared with the first value of a freshly seeded generator, so an earlier
        // draw, by the runner or in this method, would break that test.
        start_->random = platform::Random::Value();
        start_->utc = engine().clock().UtcNow().ToIso8601();
        start_->local = engine().clock().LocalNow().ToIso8601();
        start_->lang = platform::SystemInfo::language();
    }
    void Update() override {
        using platform::Input;
        const platform::SettingsStore* prefs = platform::SettingsStore::Current();
        frames_->push_back({platform::Time::frameCount(), Input::GetButton("Shoot"),
                            Input::GetButtonDown("Shoot"), Input::GetButtonUp("Shoot"),
                            Input::BackKeyDown(), Input::acceleration(),
                            prefs ? prefs->GetInt("coins", -1) : -2});
    }

  private:
    std::vector<Seen>* frames_;
    AtStart* start_;
};

// A trace record split up just far enough for the checks; raw keeps the whole line for looking up
// the other fields.
struct Line {
    int f = 0;
    std::string t;
    std::string ev;
    std::string raw;
};

class SimRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together give each test its own folder, even when several test
        // processes run at once. Leftovers under the same name are removed first, since some tests
        // count the files.
        dir_ = fs::temp_directory_path() /
               ("weaponsim_sim_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, so cleaning up
        // cannot fail a test that passed.
        fs::remove_all(dir_, ec);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // Binary mode keeps the bytes exactly as given, which the size and bad-byte tests rely on.
        // The temporary stream closes the file before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // The first function prepares the app and tells whether it could start, the second loads the
    // scene. Both run inside Main, and the captured this is why the fixture must stay alive until
    // Main returns.
    SimRunner::App TestApp() {
        return {[this](Engine& engine, SimRunner::Hooks& hooks) {
                    engine.RegisterScene("Test", [this](Engine& e) {
                        e.CreateObject("Recorder").AddComponent<Recorder>(&frames_, &start_);
                    });
                    // A copy made during set-up: changing hooks_ after Run has begun has no effect
                    // on that run.
                    hooks = hooks_;
                    // Logged before the failure is returned, because the runner quotes this
                    // message as the reason on stderr.
                    if (!appStarts_) platform::Log::Error("no catalogue");
                    return appStarts_;
                },
                [](Engine& engine) { engine.LoadSceneNow("Test"); }};
    }

    // Clears the output and the recordings first, so a test may call it several times and look at
    // the last run alone. hooks_, appStarts_ and the files in dir_ carry over from one call to the
    // next.
    int Run(const std::string& script, std::vector<std::string> options = {}) {
        scriptPath_ = Write("test.sim", script);
        // The script path goes in front of the options, as on a real command line.
        options.insert(options.begin(), scriptPath_);
        out_.str("");
        err_.str("");
        frames_.clear();
        start_ = {};
        return SimRunner(TestApp()).Main(options, out_, err_);
    }

    std::vector<Line> Lines() const { return ParseLines(out_.str()); }

    static std::vector<Line> ParseLines(const std::string& text) {
        // Fixes the head of every record: whole frame number, time with exactly three decimals,
        // then a lower-case event name. Of the remaining fields only the first key is checked for
        // its form.
        static const std::regex kRecord(
            R"re(^\{"f":(\d+),"t":(\d+\.\d{3}),"ev":"([a-z_]+)"(,"[a-z_]+":.*)?\}$)re");
        std::vector<Line> out;
        std::istringstream in(text);
        for (std::string s; std::getline(in, s);) {
            std::smatch m;
            EXPECT_TRUE(std::regex_match(s, m, kRecord)) << s;
            // A line that does not match has already been reported; it is left out, so the indexes
            // of later records move up by one.
            if (m.empty()) continue;
            out.push_back({std::stoi(m[1]), m[2], m[3], s});
        }
        return out;
    }

    // Takes a pointer to one of the flags in Seen and lists the frame numbers, not the indexes, at
    // which it was set. Frames count from 1, so frames_[2] is frame 3.
    static std::vector<int> FramesWhere(const std::vector<Seen>& seen, bool Seen::*flag) {
        std::vector<int> out;
        for (const Seen& s : seen)
            if (s.*flag) out.push_back(s.frame);
        return out;
    }

    fs::path dir_;
    std::string scriptPath_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::vector<Seen> frames_;
    AtStart start_;
    SimRunner::Hooks hooks_;
    bool appStarts_ = true;
};

TEST_F(SimRunnerTest, FramesAndWaitEndOnTheExpectedFrameAndTime) {
    struct Case {
        std::vector<std::string> options;
        std::string script;
        int frame;
        std::string t;
    };
    const Case cases[] = {
        {{}, "", 0, "0.000"},
        {{}, "frames 10\n", 10, "0.167"},
        {{}, "wait 31\n", 1860, "31.000"},
        {{}, "frames 10\nwait 31\n", 1870, "31.167"},
        {{}, "wait 4.15\n", 249, "4.150"},  // 4.15 / (1/60) is a hair above 249
        {{"--dt", "0.02"}, "wait 0.14\n", 7, "0.140"},
        {{"--dt", "0.1"}, "wait 0.3\n", 3, "0.300"},
        {{"--dt", "0.1"}, "wait 0.05\n", 1, "0.100"},
        {{"--dt=0.02"}, "wait 0\nframes 0\n", 0, "0.000"},
        {{"--dt", "0.5"}, "tap Shoot\nback\nshake\n", 4, "2.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(Run(c.script, c.options), 0) << err_.str();
        const std::vector<Line> lines = Lines();
        // Even an empty script leaves the sim record, the scene load and the quit.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front().ev, "sim");
        EXPECT_EQ(lines[1].ev, "scene");
        // The scene is loaded in frame 0, before the first update.
        EXPECT_EQ(lines[1].f, 0);
        EXPECT_NE(lines.back().raw.find(R"("ev":"app","state":"quit")"), std::string::npos);
        EXPECT_EQ(lines.back().f, c.frame);
        EXPECT_EQ(lines.back().t, c.t);
    }
}

TEST_F(SimRunnerTest, HoldReleaseAndTapGiveOneEdgeEach) {
    // Frames 1 and 2 pass idle. The hold shows as down in frame 3 and lasts to frame 5, the
    // release gives up in frame 6, and the tap is down and held in frame 7 and up in frame 8.
    ASSERT_EQ(Run("frames 2\n"
                  "hold Shoot\n"
                  "frames 3\n"
                  "release Shoot\n"
                  "frames 1\n"
                  "tap Shoot\n"
                  "frames 1\n"),
              0)
        << err_.str();
    ASSERT_EQ(frames_.size(), 8u);
    EXPECT_EQ(frames_.front().frame, 1) << "the first scene must run from frame 1";
    EXPECT_EQ(FramesWhere(frames_, &Seen::down), (std::vector<int>{3, 7}));
    EXPECT_EQ(FramesWhere(frames_, &Seen::held), (std::vector<int>{3, 4, 5, 7}));
    EXPECT_EQ(FramesWhere(frames_, &Seen::up), (std::vector<int>{6, 8}));

    std::vector<std::string> inputs;
    for (const Line& l : Lines())
        if (l.ev == "input") inputs.push_back(l.raw.substr(l.raw.find("\"button\"")));
    EXPECT_EQ(inputs,
              (std::vector<std::string>{
                  R"("button":"Shoot","down":true})", R"("button":"Shoot","down":false})",
                  R"("button":"Shoot","down":true})", R"("button":"Shoot","down":false})"}));
}

TEST_F(SimRunnerTest, BackAccelAndShakeReachTheFramesTheyAreFor) {
    // Frame 1 has the default rest position, frame 2 the new tilt, frame 3 the back key, and
    // frames 4 and 5 the two jolts of the shake. Frame 6 must return to the tilt set by the
    // script, not to the default.
    ASSERT_EQ(Run("frames 1\naccel 0 0 -1\nframes 1\nback\nshake\nframes 1\n"), 0) << err_.str();
    ASSERT_EQ(frames_.size(), 6u);
    EXPECT_EQ(FramesWhere(frames_, &Seen::back), (std::vector<int>{3}));
    const std::vector<Vec3> expected = {{0, -1, 0}, {0, 0, -1}, {0, 0, -1},
                                        {3, 0, 0},  {-3, 0, 0}, {0, 0, -1}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(frames_[i].accel, expected[i]) << "frame " << frames_[i].frame;

    std::size_t accels = 0, backs = 0;
    for (const Line& l : Lines()) {
        accels += l.ev == "accel";
        backs += l.ev == "back";
    }
    EXPECT_EQ(accels, 4u);  // the tilt, two jolts and the return to rest
    EXPECT_EQ(backs, 1u);
}

TEST_F(SimRunnerTest, PrefsAreLoadedSetAndSavedOnQuit) {
    const std::string file = (dir_ / "prefs.txt").string();
    {
        // The inner scope ends this store before the run opens the same file.
        platform::SettingsStore before(file);
        before.SetInt("coins", 5);
        ASSERT_TRUE(before.Save());
    }
    // The two spaces in the name are deliberate: a string value is the rest of the line as
    // written, not words joined again.
    ASSERT_EQ(Run("frames 1\n"
                  "prefs set coins int 7\n"
                  "prefs set volume float 0.5\n"
                  "prefs set name string Kru  Somchai\n"
                  "frames 1\n",
                  {"--prefs", file}),
              0)
        << err_.str();
    ASSERT_EQ(frames_.size(), 2u);
    // The first frame sees the value from the file, the second the one set between the frames.
    EXPECT_EQ(frames_[0].coins, 5);
    EXPECT_EQ(frames_[1].coins, 7);

    // Read back through a new store, so the values must have come from the disk.
    platform::SettingsStore after(file);
    after.Load();
    EXPECT_EQ(after.GetInt("coins"), 7);
    EXPECT_FLOAT_EQ(after.GetFloat("volume"), 0.5f);
    EXPECT_EQ(after.GetString("name"), "Kru  Somchai");
}

TEST_F(SimRunnerTest, WithoutAPrefsFileSettingsLiveInMemoryOnly) {
    ASSERT_EQ(Run("prefs set coins int 3\nframes 1\n"), 0) << err_.str();
    ASSERT_EQ(frames_.size(), 1u);
    // The value is visible during the run although no file was named, so a store does exist until
    // the run ends.
    EXPECT_EQ(frames_[0].coins, 3);
    EXPECT_EQ(platform::SettingsStore::Current(), nullptr) << "the run's store outlived it";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1u) << "only the script should be there";
}

// Unreadable settings are logged as an error but do not stop the run. The message arises during
// set-up, yet the sim record must still be the first line, followed by the log and then the scene.
TEST_F(SimRunnerTest, SetUpMessagesFollowTheSimRecord) {
    const std::string file = Write("prefs.txt", "not a settings file\n");
    ASSERT_EQ(Run("frames 1\n", {"--prefs", file}), 0) << err_.str();
    const std::vector<Line> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].ev, "sim");
    EXPECT_EQ(lines[1].ev, "log");
    EXPECT_NE(lines[1].raw.find(R"("level":"error")"), std::string::npos);
    EXPECT_EQ(lines[2].ev, "scene");
}

// A folder in place of the settings file is refused with exit code 1 and an empty trace. It must
// be left where it is, and not be moved aside under a ".damaged" name.
TEST_F(SimRunnerTest, ASettingsPathThatIsNotAFileStopsTheRunBeforeItStarts) {
    const fs::path folder = dir_ / "settings";
    fs::create_directories(folder / "keep");
    ASSERT_EQ(Run("frames 1\n", {"--prefs", folder.string()}), 1);
    EXPECT_NE(err_.str().find("'" + folder.string() + "' is not a regular file"), std::string::npos)
        << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_FALSE(start_.started);
    EXPECT_TRUE(fs::is_directory(folder / "keep"));
    EXPECT_FALSE(fs::exists(folder.string() + ".damaged"));
}

TEST_F(SimRunnerTest, SaveFailuresReachStderrAndAFailedFinalSaveExits1) {
    const fs::path sub = dir_ / "sub";
    fs::create_directory(sub);
    const std::string file = (sub / "prefs.txt").string();
    // The folder vanishes mid-run: the pause save fails; the final one too unless it is back.
    hooks_.click = [&](const std::string& what, std::string&) {
        if (what == "Vanish") fs::remove_all(sub);
        if (what == "Return") fs::create_directory(sub);
        return true;
    };
    const std::string failing = "prefs set coins int 1\nclick Vanish\npause\nresume\nframes 1\n";
    // The folder is still missing at the end, so the final save fails as well, and that failure
    // sets the exit code.
    EXPECT_EQ(Run(failing, {"--prefs", file}), 1);
    EXPECT_NE(err_.str().find("cannot save '" + file + "'"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("the settings could not be saved"), std::string::npos) << err_.str();

    // The folder is already gone from the first run, so the pause save fails again, but the click
    // brings it back before the final save. The exit code is 0 while stderr still tells of the
    // earlier failure.
    EXPECT_EQ(Run(failing + "click Return\n", {"--prefs", file}), 0) << err_.str();
    EXPECT_NE(err_.str().find("cannot save '" + file + "'"), std::string::npos) << err_.str();
    platform::SettingsStore after(file);
    after.Load();
    EXPECT_EQ(after.GetInt("coins"), 1);
}

TEST_F(SimRunnerTest, OptionsReachTheSimRecordAndTheApp) {
    ASSERT_EQ(Run("frames 1\n"), 0) << err_.str();
    EXPECT_NE(Lines()[0].raw.find(
                  R"("dt":0.0166667,"seed":1,"clock":"2026-01-01T12:00:00Z","lang":"en")"),
              std::string::npos)
        << Lines()[0].raw;
    // The clock has moved by 1/60 s here, which a text in whole seconds does not show; the run
    // below uses a step of 1 s to make the move visible.
    EXPECT_EQ(start_.utc, "2026-01-01T12:00:00Z");
    EXPECT_EQ(start_.lang, platform::SystemInfo::Language::English);

    ASSERT_EQ(Run("frames 1\n", {"--seed", "7", "--dt", "1", "--clock", "2026-12-22T08:00:00+07:00",
                                 "--lang", "th"}),
              0)
        << err_.str();
    EXPECT_NE(
        Lines()[0].raw.find(R"("dt":1,"seed":7,"clock":"2026-12-22T08:00:00+07:00","lang":"th")"),
        std::string::npos)
        << Lines()[0].raw;
    // Start runs in frame 1, after the clock moved by one dt.
    EXPECT_EQ(start_.utc, "2026-12-22T01:00:01Z");
    // The offset from --clock is applied to the local time, but the text still ends in Z; the
    // suffix says nothing about the zone here.
    EXPECT_EQ(start_.local, "2026-12-22T08:00:01Z");
    EXPECT_EQ(start_.lang, platform::SystemInfo::Language::Thai);
    // Seeds the generator as the run did: its first value must equal the one Start drew.
    platform::Random::InitState(7);
    EXPECT_EQ(start_.random, platform::Random::Value());
    // The language outlives the run, so it is set back for the tests that follow in this process.
    platform::SystemInfo::SetLanguage(platform::SystemInfo::Language::English);
}

// With --trace the records go to the file and stdout stays empty. The trace the caller had
// attached gets none of them and is the active one again afterwards.
TEST_F(SimRunnerTest, TraceFileTakesTheRecordsAndTheCallersTraceComesBack) {
    platform::Trace mine;
    mine.Attach();
    const std::string file = (dir_ / "out.jsonl").string();
    ASSERT_EQ(Run("frames 2\n", {"--trace", file}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "");
    std::ifstream in(file);
    const std::vector<Line> lines = ParseLines({std::istreambuf_iterator<char>(in), {}});
    ASSERT_FALSE(lines.empty());
    // The stream in the file ends with the last frame, so it was written out in full before Main
    // returned.
    EXPECT_EQ(lines.back().f, 2);
    EXPECT_EQ(platform::Trace::Active(), &mine);
    EXPECT_EQ(mine.Count("sim"), 0u);
}

// A command counts as served when its hook is set, so pick passes here. Everything else that is
// missing is reported in one go, with its line, before the first frame.
TEST_F(SimRunnerTest, CommandsTheAppDoesNotServeStopTheRunBeforeItStarts) {
    hooks_.pick = [](int, std::string&) { return true; };
    EXPECT_EQ(Run("frames 1\nclick Buy\npick 2\nads fill on\n"), 2);
    EXPECT_EQ(err_.str(), scriptPath_ + ":2: 'click' is not available yet\n" + scriptPath_ +
                              ":4: 'ads fill' is not available yet\n");
    EXPECT_EQ(out_.str(), "");
    EXPECT_FALSE(start_.started);
}

TEST_F(SimRunnerTest, HooksGetTheirArgumentsAndAFailingOneEndsTheRun) {
    std::vector<std::string> calls;
    hooks_.click = [&](const std::string& name, std::string&) {
        // The frame number shows when a hook is called: after frame 2 has run and before frame 3.
        calls.push_back("click " + name + " @" + std::to_string(platform::Time::frameCount()));
        return true;
    };
    hooks_.remote = [&](const std::string& key, const std::string& value, std::string&) {
        calls.push_back("remote " + key + "=" + value);
        return true;
    };
    hooks_.color = [&](platform::Color c, std::string&) {
        // std::to_string prints six decimals, hence 0.500000 below.
        calls.push_back("color " + std::to_string(c.g));
        return true;
    };
    hooks_.pick = [&](int i, std::string& error) {
        // The text a hook leaves in error becomes the end of the message on stderr.
        error = "no item " + std::to_string(i);
        return false;
    };
    EXPECT_EQ(Run("frames 2\nclick Buy\nremote greeting Sawasdee krub\ncolor 0 0.5 1\n"
                  "pick 9\nframes 5\n"),
              1);
    EXPECT_EQ(calls, (std::vector<std::string>{"click Buy @2", "remote greeting=Sawasdee krub",
                                               "color 0.500000"}));
    EXPECT_EQ(err_.str(), scriptPath_ + ":5: 'pick' failed: no item 9\n");
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back().f, 2) << "nothing runs after the failure";
    // After a failed command the trace closes with the logged error, not with the app's quit
    // record.
    EXPECT_EQ(Lines().back().ev, "log");
}

// The script also has a click that no hook serves, but the app is started first: its failure gives
// exit code 1 and the click is not mentioned. The trace stops before a scene is loaded.
TEST_F(SimRunnerTest, AnAppThatCannotStartEndsTheRunWithItsReason) {
    appStarts_ = false;
    EXPECT_EQ(Run("frames 5\nclick Buy\n"), 1);
    EXPECT_EQ(err_.str(), "weaponsim sim: the app could not start\n  no catalogue\n");
    const std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].ev, "sim");
    EXPECT_EQ(lines[1].ev, "log");
    EXPECT_FALSE(start_.started);
}

TEST_F(SimRunnerTest, BadScriptsAndMissingFilesRunNothing) {
    // Parsing goes on after a bad line, so both mistakes are listed, each with its own line
    // number.
    EXPECT_EQ(Run("frames 1\njump\nwait soon\n"), 2);
    EXPECT_EQ(err_.str(), scriptPath_ + ":2: unknown command 'jump'\n" + scriptPath_ +
                              ":3: 'wait' needs seconds >= 0, got 'soon'\n");
    EXPECT_EQ(out_.str(), "");

    out_.str("");
    err_.str("");
    const std::string missing = (dir_ / "nope.sim").string();
    // Calls Main directly, because Run would create the script. A file that cannot be read gives
    // 1, unlike a script with mistakes, which gives 2.
    EXPECT_EQ(SimRunner(TestApp()).Main({missing}, out_, err_), 1);
    EXPECT_NE(err_.str().find("cannot read script '" + missing + "'"), std::string::npos)
        << err_.str();
    EXPECT_EQ(out_.str(), "");

    err_.str("");
    // The folders on the way to the trace file do not exist; the run must stop there and not play
    // without a trace.
    EXPECT_EQ(Run("frames 1\n", {"--trace", (dir_ / "no" / "such" / "dir.jsonl").string()}), 1);
    EXPECT_NE(err_.str().find("cannot write trace"), std::string::npos) << err_.str();
    EXPECT_FALSE(start_.started);
}

// Lengths are worked out before anything runs. 1e9 s at 60 frames a second are 60000000000 frames,
// and 101 s at dt 0.0001 are 1010000. Ten commands of 1000000 frames each pass on their own, but
// the tap adds one more and breaks the limit for the whole script; that message names no line.
TEST_F(SimRunnerTest, ScriptsThatWouldRunTooLongAreRefusedBeforeTheyStart) {
    const struct {
        const char* script;
        std::vector<std::string> options;
        const char* says;
    } cases[] = {
        {"frames 1\nwait 1e9\n", {}, ":2: 'wait' would run 60000000000 frames at dt 0.0166667"},
        {"wait 1e300\n", {}, ":1: 'wait' would run 6e+301 frames"},
        {"frames 1000001\n", {}, ":1: 'frames' would run 1000001 frames"},
        {"wait 0.5\nwait 101\n", {"--dt", "0.0001"}, ":2: 'wait' would run 1010000 frames"},
        {"frames 1000000\nframes 1000000\nframes 1000000\nframes 1000000\nframes 1000000\n"
         "frames 1000000\nframes 1000000\nframes 1000000\nframes 1000000\nframes 1000000\n"
         "tap Shoot\n",
         {},
         ": the script would run 10000001 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script, c.options), 2);
        EXPECT_NE(err_.str().find(scriptPath_ + c.says), std::string::npos) << err_.str();
        EXPECT_EQ(out_.str(), "");
        EXPECT_FALSE(start_.started);
    }
    // The bounds themselves are fine.
    EXPECT_EQ(Run("frames 0\nwait 0.5\n", {"--dt", "0.0001"}), 0) << err_.str();
    // 0.5 s divided by 0.0001 s a frame.
    EXPECT_EQ(frames_.size(), 5000u);
}

// Goes right up to each cap and then one byte over it. The newline does not count towards the line
// cap but does count towards the script cap.
TEST_F(SimRunnerTest, ScriptsPastTheSizeCapsAreRefusedWithTheCapTheyHit) {
    constexpr std::size_t kLine = SimRunner::kMaxScriptLineBytes;
    const std::string longest = "#" + std::string(kLine - 1, 'x') + "\n";  // 1 MiB a line
    std::string largest;                                                   // 16 MiB in all
    for (std::size_t i = 0; i < SimRunner::kMaxScriptBytes / kLine; ++i)
        largest += "#" + std::string(kLine - 2, 'x') + "\n";
    // Swaps the last ten bytes for a newline, the eight characters of the command and another
    // newline, so the size stays exactly at the cap. With a command at the very end, the script is
    // known to have been read to its last byte.
    largest.replace(largest.size() - 10, 10, "\nframes 1\n");
    const struct {
        std::string script;
        int code;
        std::string says;
    } cases[] = {
        {longest + "frames 1\n", 0, ""},
        {largest, 0, ""},
        {"frames 1\n" + longest.substr(0, kLine) + "x\n", 2,
         ":2: the line is longer than 1 MiB, the most a script line may have\n"},
        {largest + "\n", 2, ": the script is larger than 16 MiB, the most a script may have\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EQ(Run(c.script), c.code) << err_.str();
        // Compares the whole text, so an accepted script must leave stderr empty.
        EXPECT_EQ(err_.str(), c.says.empty() ? "" : scriptPath_ + c.says);
        EXPECT_EQ(start_.started, c.code == 0);
    }

    // Sources without end stop at a cap: /dev/zero has no newline, a pipe no end.
    err_.str("");
    // Reading up to a newline without a limit would not return here; the cap has to apply while
    // the line is being read.
    EXPECT_EQ(SimRunner(TestApp()).Main({"/dev/zero"}, out_, err_), 2);
    EXPECT_EQ(err_.str(),
              "/dev/zero:1: the line is longer than 1 MiB, the most a script line may have\n");
    const std::string fifo = (dir_ / "endless.sim").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A write to a pipe whose reader has gone raises SIGPIPE, which would end the test process.
    // Ignored, it makes the write return an error and so ends the loop in the writer.
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    // Opening a fifo for writing blocks until someone opens it for reading, so the writer needs a
    // thread of its own while Main reads on this one.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        std::string chunk;
        // Short, valid lines that run no frames: neither the line cap nor the frame limits can be
        // hit, just the size of the script. One chunk is 8192 times 9, or 73728 bytes.
        for (int i = 0; i < 8192; ++i) chunk += "frames 0\n";
        while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        if (fd >= 0) ::close(fd);
    });
    err_.str("");
    EXPECT_EQ(SimRunner(TestApp()).Main({fifo}, out_, err_), 2);
    writer.join();  // the reader is gone: the writer's next write fails
    // Restored after the join, because until then the writer may still write to the closed pipe.
    std::signal(SIGPIPE, oldPipe);
    EXPECT_EQ(err_.str(),
              fifo + ": the script is larger than 16 MiB, the most a script may have\n");
    EXPECT_EQ(out_.str(), "");
}

TEST_F(SimRunnerTest, WhatABinaryScriptSaysIsEscapedForTheTerminal) {
    // The explicit length is needed because the text holds a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(Run(std::string("\x89PNG\r\n\x1a\n\x00\x01 \xe0\xb8\x81\xff\n", 15)), 2);
    const std::string said = err_.str();
    // The carriage return at the end of the first line is not part of the reported command.
    EXPECT_NE(said.find("unknown command '\\x89PNG'"), std::string::npos) << said;
    EXPECT_NE(said.find("'\\x1a'"), std::string::npos) << said;
    for (const char c : said)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_EQ(said.find('\xff'), std::string::npos) << said;
}

// Bytes that are not valid UTF-8 become U+FFFD in the trace. In the click name 0xc0 and 0xaf are
// replaced one by one, while the cut-off sequence 0xe0 0xb8 gives a single mark, three in all.
TEST_F(SimRunnerTest, TheTraceIsJsonTextWhateverBytesTheScriptHolds) {
    hooks_.click = [](const std::string& name, std::string& error) {
        error = "no button '" + name + "'";
        return false;
    };
    EXPECT_EQ(Run("hold Sh\xffot\nframes 1\nclick \xc0\xaf\xe0\xb8\n"), 1);
    std::istringstream in(out_.str());
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        platform::JsonValue record;
        platform::JsonValue::ParseError error;
        EXPECT_TRUE(platform::JsonValue::Parse(line, record, error))
            << line << ": " << error.message;
    }
    EXPECT_GE(lines, 3);
    // U+FFFD encoded in UTF-8.
    const std::string fffd = "\xef\xbf\xbd";
    EXPECT_NE(out_.str().find("\"button\":\"Sh" + fffd + "ot\""), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("no button '" + fffd + fffd + fffd + "'"), std::string::npos)
        << out_.str();
}

TEST_F(SimRunnerTest, TheDemoNamesItselfAndHelpExitsZero) {
    SimRunner demo(TestApp());
    demo.SetProgram(SimRunner::kDemoProgram);
    EXPECT_EQ(demo.Main({Write("demo.sim", "frames 1\n"), "extra"}, out_, err_), 2);
    // rfind with position 0 can match at the very start alone, so this tests for a prefix.
    EXPECT_EQ(err_.str().rfind("weaponsim demo: unexpected argument 'extra'\n", 0), 0u)
        << err_.str();
    EXPECT_NE(err_.str().find("usage: weaponsim demo [--trace FILE]"), std::string::npos);
    EXPECT_EQ(err_.str().find("weaponsim sim"), std::string::npos) << err_.str();
    out_.str("");
    // Help goes to stdout with exit code 0 and wins over the script argument, which names no
    // existing file here.
    EXPECT_EQ(demo.Main({"demo.sim", "--help"}, out_, err_), 0);
    EXPECT_NE(out_.str().find("usage: weaponsim demo"), std::string::npos);
}

// A soak takes no script and no hooks. It reports every 10000 frames, so a run of 20000 gives two
// such lines and then a summary of the input.
TEST_F(SimRunnerTest, ASoakPlaysRandomInputAndReportsInsteadOfTracing) {
    out_.str("");
    err_.str("");
    ASSERT_EQ(SimRunner(TestApp()).Main({"--soak", "20000", "--seed", "4"}, out_, err_), 0)
        << err_.str();
    EXPECT_EQ(frames_.size(), 20'000u);
    EXPECT_TRUE(start_.started);
    const std::string report = out_.str();
    EXPECT_EQ(report.rfind("soak: frame 10000: objects ", 0), 0u) << report;
    EXPECT_NE(report.find("soak: frame 20000:"), std::string::npos) << report;
    EXPECT_NE(report.find("soak: input: click "), std::string::npos) << report;
    EXPECT_EQ(report.find(R"({"f":)"), std::string::npos) << "no trace without --trace";
    // Some of the fire button's presses reached the game.
    EXPECT_FALSE(FramesWhere(frames_, &Seen::down).empty());
    EXPECT_FALSE(FramesWhere(frames_, &Seen::back).empty());
}

// The step must lie between 0.0001 and 1, so 0.00009 and 1.5 fail while both bounds are used in
// other tests. A seed is a whole number, and 99999999999 does not fit in 32 bits. A soak and a
// script exclude each other.
TEST_F(SimRunnerTest, BadCommandLinesPrintUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.sim", "b.sim"},
        {"a.sim", "--dt"},
        {"a.sim", "--dt", "0"},
        {"a.sim", "--dt", "-1"},
        {"a.sim", "--dt", "1e-50"},
        {"a.sim", "--dt", "1e-9"},
        {"a.sim", "--dt", "0.00009"},
        {"a.sim", "--dt", "1.5"},
        {"a.sim", "--dt", "fast"},
        {"a.sim", "--seed", "1.5"},
        {"a.sim", "--seed", "99999999999"},
        {"a.sim", "--clock", "tomorrow"},
        {"a.sim", "--clock", "2026-12-22T08:00:00+99:00"},
        {"a.sim", "--lang", "fr"},
        {"a.sim", "--trace="},
        {"a.sim", "--speed", "2"},
        {"--soak", "0"},
        {"--soak", "ten"},
        {"--soak", "2000000000"},
        {"a.sim", "--soak", "100"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        out_.str("");
        err_.str("");
        // No a.sim exists in the test's folder, and a script that cannot be read would give 1; the
        // 2 shows that the arguments are checked before any file is opened.
        EXPECT_EQ(SimRunner(TestApp()).Main(args, out_, err_), 2);
        EXPECT_NE(err_.str().find("usage: weaponsim sim SCRIPT"), std::string::npos);
        EXPECT_EQ(out_.str(), "");
    }
    out_.str("");
    // Usage that was asked for goes to stdout, whereas after a mistake it goes to stderr.
    EXPECT_EQ(SimRunner(TestApp()).Main({"--help"}, out_, err_), 0);
    EXPECT_NE(out_.str().find("usage: weaponsim sim SCRIPT"), std::string::npos);
}

}  // namespace
}  // namespace app
