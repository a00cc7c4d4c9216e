// The headless runner behind `weaponsim sim`: plays a script of input and settings against the
// app with a fixed frame time, and writes every observable effect as a JSON Lines trace.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/WallClock.h"
#include "sim/SimHooks.h"

namespace platform {
class Engine;
class SettingsStore;
class Trace;
}  // namespace platform

namespace app {

class SimScript;

class SimRunner {
  public:
    // The commands that act on the app (see sim/SimHooks.h).
    using Hooks = SimHooks;

    // How an app gets into the fresh engine of a run.
    struct App {
        // Registers scenes and resources, and fills the hooks the app serves. False, with the
        // reason logged, when the app cannot start.
        std::function<bool(platform::Engine&, Hooks&)> setup;
        // Loads the first scene, before frame 1.
        std::function<void(platform::Engine&)> start;
    };
    static App RealApp(AppOptions options = {});

    struct Options {
        std::string script;
        std::string traceFile;        // empty: the output stream
        std::string prefsFile;        // empty: a store in memory
        std::int64_t soakFrames = 0;  // > 0: random input for that many frames, no script
        double dt = 1.0 / 60.0;
        int seed = 1;
        platform::DateTime clock = platform::DateTime::FromCivil(2026, 1, 1, 12, 0, 0);
        int clockOffsetSeconds = 0;  // local time minus UTC, as written in --clock
        platform::SystemInfo::Language lang = platform::SystemInfo::Language::English;
        // Called after every frame: lets the desktop player draw a scripted run.
        std::function<void(platform::Engine&)> afterStep;
        // Asked after every frame: true ends the run there as the script's end would (the app
        // quits and saves). The player's answer to SIGTERM and SIGINT.
        std::function<bool()> stopRequested;
        // Called once the run is over, however it ended, while the engine still exists.
        std::function<void(platform::Engine&)> atEnd;
        // Hooks the caller serves on top of the app's (the player's screenshots).
        std::function<void(Hooks&)> extraHooks;
    };

    // The arguments after "sim". On a bad command line: nullopt, with `error` saying why.
    static std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                               std::string& error);
    // `program` names the command: "weaponsim demo" runs a script it supplies itself.
    static void PrintUsage(std::ostream& out, std::string_view program = kSimProgram);

    // Bounds on what a script may ask for, checked before it runs: a long soak has --soak.
    static constexpr std::int64_t kMaxFramesPerCommand = 1'000'000;  // 4.6 h at 60 Hz
    static constexpr std::int64_t kMaxFramesPerRun = 10'000'000;
    static constexpr std::int64_t kMaxSoakFrames = 1'000'000'000;
    static constexpr double kMinDt = 1e-4;
    static constexpr double kMaxDt = 1.0;
    // A script may be a pipe that never ends, or /dev/zero: it is read only this far.
    static constexpr std::size_t kMaxScriptBytes = 16u << 20;
    static constexpr std::size_t kMaxScriptLineBytes = 1u << 20;
    static constexpr std::string_view kSimProgram = "weaponsim sim";
    static constexpr std::string_view kDemoProgram = "weaponsim demo";

    explicit SimRunner(App app = RealApp());
    // How the runner names itself in its messages and usage.
    void SetProgram(std::string_view program) { program_ = program; }

    // Exit codes: 0 the script ran to its end; 1 the script or the trace file could not be
    // read or written, the settings file is not a usable file, the final save of the settings
    // failed, the app could not start, or a command failed while running; 2 the command line
    // or the script is wrong (also larger than kMaxScriptBytes, or a line longer than
    // kMaxScriptLineBytes), or uses a command the app does not serve.
    int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    int Run(const Options& options, std::ostream& out, std::ostream& err);

  private:
    bool CheckFrames(const Options& options, const SimScript& script, std::ostream& err) const;
    // `report` takes the soak's lines; a script run has none.
    int Play(const Options& options, const SimScript& script, std::ostream& out, std::ostream& err,
             std::ostream* report = nullptr);
    // Sets the app up in `engine`, checks that it serves the script's commands, starts the
    // trace on `out` with what set-up said into `early`, and loads the first scene. 0, or the
    // run's exit code when it cannot go on.
    int Prepare(const Options& options, const SimScript& script, platform::Engine& engine,
                Hooks& hooks, platform::Trace& early, std::optional<platform::Trace>& trace,
                std::ostream& out, std::ostream& err) const;
    // Ends the run: the app quits (and saves), and the trace and the settings are checked.
    int Finish(platform::Engine& engine, const platform::SettingsStore& store, std::ostream& out,
               std::ostream& err) const;

    App app_;
    std::string program_{kSimProgram};
};

}  // namespace app
