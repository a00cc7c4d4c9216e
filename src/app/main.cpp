// weaponsim: the desktop player, the headless demo and the sim runner.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "app/SimRunner.h"

#if defined(WEAPONSIM_HAVE_SDL) && __has_include("platform/sdl/DesktopPlayer.h")
#include <memory>
#include <optional>
#include <random>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SystemInfo.h"
#include "platform/sdl/DesktopPlayer.h"
#include "platform/sdl/SystemClock.h"
#include "platform/services/Analytics.h"
// Defined only when SDL is available and the player's header is found; the blocks below test this
// one macro rather than repeat both conditions.
#define WEAPONSIM_HAVE_PLAYER 1
#endif

namespace {

namespace fs = std::filesystem;

// The caller picks the stream: asked-for help goes to stdout with exit code 0, while an unknown
// command sends the same text to stderr with code 2.
void PrintUsage(std::ostream& out) {
    out << "usage: weaponsim [play]             the desktop player; the headless demo without "
           "one\n"
           "       weaponsim play --seconds S [--screenshot FILE.bmp]\n"
           "                                    play for S seconds, keep the last frame\n"
           "       weaponsim demo [OPTIONS]     the headless demo script, trace on stdout\n"
           "       weaponsim sim SCRIPT [OPTIONS]\n"
           "       weaponsim --help\n\n";
    app::SimRunner::PrintUsage(out);
}

// Follows the /proc/self/exe link to the running binary and, where that cannot be read, makes
// argv[0] absolute instead. A binary at /opt/ws/weaponsim gives /opt/ws.
fs::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path();
}

// The data folder: $WEAPONSIM_DATA_DIR, then the source tree's, then one beside the binary.
fs::path FindDemoScript(const char* argv0) {
    // The order of the pushes is the order of preference: the first folder that holds a regular
    // demo.sim wins.
    std::vector<fs::path> dirs;
    // A variable that is set but empty counts as unset; the other environment lookups here keep
    // the same rule.
    if (const char* env = std::getenv("WEAPONSIM_DATA_DIR"); env && *env) dirs.emplace_back(env);
#ifdef WEAPONSIM_DATA_DIR
    dirs.emplace_back(WEAPONSIM_DATA_DIR);
#endif
    // Pushed unconditionally, so the list is never empty and the dirs.back() below is valid.
    dirs.push_back(ExecutableDir(argv0) / "data");
    // With an error code passed in, a folder that cannot be examined counts as having no script,
    // where the other overload would throw.
    std::error_code ec;
    for (const fs::path& d : dirs)
        if (fs::is_regular_file(d / "demo.sim", ec)) return d / "demo.sim";
    return dirs.back() / "demo.sim";  // so that the error names a real place to put it
}

// The script's path goes in front of the options because SimRunner::Main takes its arguments in
// the order of `sim SCRIPT [OPTIONS]`. The vector is taken by value, so the insertion stays local.
int RunDemo(const char* argv0, std::vector<std::string> options) {
    options.insert(options.begin(), FindDemoScript(argv0).string());
    return app::SimRunner().Main(options, std::cout, std::cerr);
}

#if defined(WEAPONSIM_HAVE_PLAYER)
// With XDG_CONFIG_HOME=/cfg this is /cfg/weaponsim/settings.txt; otherwise it lies under
// $HOME/.config. With neither variable set, the name is relative and so lands in the working
// directory.
fs::path PlayerSettingsFile() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return fs::path(x) / "weaponsim" / "settings.txt";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".config" / "weaponsim" / "settings.txt";
    return "weaponsim-settings.txt";
}

// Analytics events are appended here, one JSON object a line.
fs::path PlayerAnalyticsFile() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return fs::path(x) / "weaponsim" / "analytics.jsonl";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".local" / "share" / "weaponsim" / "analytics.jsonl";
    return "weaponsim-analytics.jsonl";
}

// The first variable that is not empty decides alone, and later ones are not consulted:
// LC_ALL=en_US.UTF-8 with LANG=th_TH.UTF-8 gives English. Only the leading "th" is compared, so
// region and encoding don't matter.
platform::SystemInfo::Language DesktopLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            return std::string_view(v).starts_with("th") ? platform::SystemInfo::Language::Thai
                                                         : platform::SystemInfo::Language::English;
        }
    }
    return platform::SystemInfo::Language::English;
}

// nullopt when no window could be opened.
std::optional<int> RunPlayer(const platform::sdl::PlayerOptions& options) {
    const fs::path settingsFile = PlayerSettingsFile();
    std::error_code ec;
    // The error code is not looked at, so a folder that cannot be made does not by itself end the
    // start-up.
    fs::create_directories(settingsFile.parent_path(), ec);
    platform::Log::SetEcho(true);
    platform::SettingsStore settings(settingsFile);
    settings.Load();
    if (!settings.FileProblem().empty()) {
        std::cerr << "weaponsim: cannot use the settings file " << settings.FileProblem()
                  << "; settings are kept in memory only\n";
        settings.ForgetFile();
    }
    // Done before the app is registered, since components such as LoadingSound read their switches
    // through SettingsStore::Current().
    settings.MakeCurrent();
    platform::Random::InitState(static_cast<int>(std::random_device{}()));
    platform::SystemInfo::SetLanguage(DesktopLanguage());

    const fs::path analyticsFile = PlayerAnalyticsFile();
    fs::create_directories(analyticsFile.parent_path(), ec);
    // The sink is a local registered by address, so it must outlive its registration. Locals are
    // destroyed in reverse order: the engine goes first, then `unset` clears the pointer, then the
    // sink itself. Moving the engine above these lines would let its components outlive the sink.
    platform::AnalyticsFileSink analytics(analyticsFile.string());
    platform::Analytics::SetSink(&analytics);
    struct Unset {
        ~Unset() { platform::Analytics::SetSink(nullptr); }
    } unset;

    platform::Engine engine;
    engine.SetClock(std::make_unique<platform::sdl::SystemClock>());
    // A failed registration returns 1 rather than nullopt, so Play() ends with that code and does
    // not fall back to the demo.
    if (!app::RegisterApp(engine, {.player = true})) {
        std::cerr << "weaponsim: the app could not start\n";
        return 1;
    }
    app::StartApp(engine);
    std::string error;
    const int code = platform::sdl::RunDesktopPlayer(engine, app::AppTorch(), options, error);
    // A filled error string, not the return code, tells that the window did not open; nullopt then
    // makes Play() run the demo.
    if (!error.empty()) {
        std::cerr << "cannot open the desktop player (" << error
                  << "); running the headless demo\n";
        return std::nullopt;
    }
    return code;
}
#endif

// Called only from the player branch of Play(), hence maybe_unused for builds without the player.
[[maybe_unused]] bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// `play [--seconds S] [--screenshot FILE.bmp]`: the options let a smoke test open the window,
// play for a while and keep the last frame.
int Play(const char* argv0, const std::vector<std::string>& args) {
#if defined(WEAPONSIM_HAVE_PLAYER)
    platform::sdl::PlayerOptions options;
#else
    // Has the same two field names as PlayerOptions, so the parsing below compiles unchanged and
    // bad options are rejected in this build too.
    struct {
        float runSeconds = 0.0f;
        std::string screenshotPath;
    } options;
#endif
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that comes last has no value and drops to the usage message: `play --seconds`
        // has i = 0 and size 1, so it returns 2.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--seconds" && hasValue) {
            char* end = nullptr;
            // The ++i consumes the value, so the loop doesn't read it as an option.
            options.runSeconds = std::strtof(args[++i].c_str(), &end);
            // "5s" fails because parsing stops at the s; an empty string leaves end on the
            // terminator but yields 0 and fails the second test. That test is written as a
            // negation so that NaN is refused as well.
            if (*end != '\0' || !(options.runSeconds > 0.0f)) {
                std::cerr << "weaponsim: --seconds takes a positive number\n";
                return 2;
            }
        } else if (args[i] == "--screenshot" && hasValue) {
            options.screenshotPath = args[++i];
        } else {
            std::cerr << "weaponsim: 'play' takes --seconds S and --screenshot FILE\n";
            return 2;
        }
    }
#if defined(WEAPONSIM_HAVE_PLAYER)
    if (HaveDisplay()) {
        if (const std::optional<int> code = RunPlayer(options)) return *code;
        return RunDemo(argv0, {});
    }
    std::cerr << "no display ($DISPLAY or $WAYLAND_DISPLAY); running the headless demo\n";
#else
    std::cerr << "desktop player not built (SDL2 missing); running the headless demo\n";
#endif
    return RunDemo(argv0, {});
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the first output, since changing it after a stream has been used has no
    // dependable effect.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "play" : args[0];
    // With no arguments both iterators are end(), giving an empty list; begin() + 1 would step
    // past the end of an empty vector.
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());

    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    if (command == "play") return Play(argv[0], rest);
    if (command == "demo") return RunDemo(argv[0], rest);
    if (command == "sim") return app::SimRunner().Main(rest, std::cout, std::cerr);

    std::cerr << "weaponsim: unknown command '" << command << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
