// weaponsim: the desktop player, the headless demo and the sim runner.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "app/Launch.h"
#include "app/data/DataFiles.h"
#include "platform/core/FileCalls.h"
#include "sim/SimRunner.h"
#include "sim/TraceAccount.h"

#if defined(WEAPONSIM_HAVE_EBUR128)
#include "sim/SoundReport.h"
#endif

#if defined(WEAPONSIM_HAVE_JNI)
#include "platform/java/InProcessJvm.h"
#include "platform/java/JniTorchLamp.h"
#endif

#if defined(WEAPONSIM_HAVE_SDL) && __has_include("platform/sdl/DesktopPlayer.h")
#include <memory>
#include <optional>
#include <string_view>

#include <fstream>
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/UserFolders.h"
#include "platform/java/TorchDevice.h"
#include "platform/sdl/DesktopPlayer.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SystemClock.h"
#include "platform/services/Analytics.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotifications.h"
#define WEAPONSIM_HAVE_PLAYER 1
#endif

namespace {

namespace fs = std::filesystem;

// The play options are written out by hand, so a new one goes here, in the parser in Play and in
// the error text there. The sim options are printed by SimRunner itself.
void PrintUsage(std::ostream& out) {
    out << "usage: weaponsim [play [OPTIONS]]  the desktop player; without a display the demo\n"
           "                                    plays headless and a short account is printed\n"
           "       play options: --seconds S         stop after S seconds\n"
           "                     --screenshot FILE   the last frame as PNG (and FILE's .json:\n"
           "                                         the labels drawn)\n"
           "                     --stats             frame-time percentiles at exit\n"
           "                     --script FILE       play a sim script at 1/60 s a frame\n"
           "                     --shots DIR         where the script's 'screenshot NAME' go\n"
           "                     --size WxH          the window's size (1280x720)\n"
           "                     --trace             without a display: the full trace\n"
           "                     --lang th|en        the app's language (default: from\n"
           "                                         $LC_ALL, $LC_MESSAGES or $LANG)\n"
           "                     --debug             the developer layer: the debug overlay\n"
           "                                         (F3 opens it), the frame-rate meter and\n"
           "                                         the key hints\n"
           "                     --verbose           the app's information lines on stderr\n"
           "                                         (warnings and errors always go there)\n"
           "       weaponsim demo [OPTIONS]     the headless demo script, trace on stdout\n"
           "       weaponsim sim SCRIPT [OPTIONS]\n"
           "       weaponsim sound-report       every weapon's sound, measured\n"
           "       weaponsim --help\n"
           "Every command takes --java desktop|jni (default $WEAPONSIM_JAVA, else desktop):\n"
           "the torch's Java side in process, or in a JVM over JNI.\n\n";
    app::SimRunner::PrintUsage(out);
}

int RunDemo(std::vector<std::string> options) {
    // SimRunner takes the script as its first argument, as in 'sim SCRIPT', so the demo's path
    // goes in front of the caller's options.
    options.insert(options.begin(), app::DataFilePath("demo.sim"));
    app::SimRunner runner;
    runner.SetProgram(app::SimRunner::kDemoProgram);
    return runner.Main(options, std::cout, std::cerr);
}

// The demo without a window, told as a short account; the trace itself with --trace.
// `argv0` as a command that runs this binary again from here: bare when it was found on the
// PATH, its path otherwise, quoted for the shell where it needs it.
std::string SelfCommand(const char* argv0) {
    const std::string self = argv0 && *argv0 ? argv0 : "weaponsim";
    // Only characters listed here go unquoted; a space, a quote or a letter outside ASCII sends
    // the whole path through the quoting below.
    if (self.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "/._-+=:,@%") == std::string::npos)
        return self;
    std::string quoted = "'";
    // Nothing but the quote itself is special inside single quotes, so each one closes the string,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : self) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int RunDemoForAPerson(const char* argv0, bool trace) {
    if (trace) return RunDemo({});
    const fs::path script = app::DataFilePath("demo.sim");
    // The trace is caught in memory and condensed by TraceAccount, while errors still go straight
    // to stderr. The script's exit code is returned whatever the account says.
    std::stringstream records;
    const int code = app::SimRunner().Main({script.string()}, records, std::cerr);
    std::cout << "weaponsim: the demo (" << script.string() << ") played without a window.\n"
              << app::TraceAccount::FromTrace(records) << "The full trace: " << SelfCommand(argv0)
              << " play --trace\n";
    return code;
}

// Looks only for the parent folder of `path`, so that a mistyped folder is reported before a run
// instead of after it; permissions are not tested. For out/last.png it looks for out, and for a
// bare last.png it looks for the working folder.
bool CheckWritableFolder(const std::string& path, std::string_view what) {
    const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : ".";
    // With an error code the test does not throw; a folder that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    std::cerr << "weaponsim: " << what << " '" << path << "': no folder '" << folder.string()
              << "'\n";
    return false;
}

#if defined(WEAPONSIM_HAVE_PLAYER)
// The first variable that is set and not empty decides, in the order the locale system gives them.
// LC_ALL=C with LANG=th_TH.UTF-8 is therefore English, and LANG=th_TH.UTF-8 alone is Thai.
platform::SystemInfo::Language DesktopLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            return std::string_view(v).starts_with("th") ? platform::SystemInfo::Language::Thai
                                                         : platform::SystemInfo::Language::English;
        }
    }
    return platform::SystemInfo::Language::English;
}

// A sim script through the window: fixed frames of 1/60 s as fast as they draw, screenshots
// where the script asks. nullopt when no window could be opened.
std::optional<int> RunScriptInPlayer(const platform::sdl::PlayerOptions& options,
                                     const std::string& script, const std::string& shotDir,
                                     platform::SystemInfo::Language lang, bool debug) {
    platform::sdl::DesktopWindow window;
    std::string error;
    // The window is opened before the script starts, so nullopt also means that no step of the
    // script has run.
    if (!window.Open(options.window, error)) {
        std::cerr << "cannot open the desktop player (" << error << ")\n";
        return std::nullopt;
    }
    app::SimRunner::Options o;
    o.script = script;
    o.lang = lang;
    // The runner hands its engine only to the callbacks, so the last one seen is kept here for the
    // screenshot hook. It is null before the first step and again after atEnd, when the engine is
    // about to go.
    platform::Engine* current = nullptr;
    platform::sdl::ScriptedFrameTimes times;
    o.afterStep = [&](platform::Engine& engine) {
        current = &engine;
        platform::sdl::DrawScriptedFrame(window, engine, app::AppTorch(), static_cast<float>(o.dt));
        times.FrameDrawn(engine);
    };
    // The sound stops before the engine that owns its clips goes.
    o.atEnd = [&](platform::Engine&) {
        window.mixer().Close();
        current = nullptr;
    };
    o.extraHooks = [&](app::SimRunner::Hooks& hooks) {
        // The frame is drawn again before it is saved, so the picture shows the state at the
        // script's screenshot command and not that of the last finished step. Before the first
        // step there is no engine to draw, and the window is saved as it is.
        hooks.screenshot = [&](const std::string& name, std::string& why) {
            const std::string path = (fs::path(shotDir) / (name + ".png")).string();
            if (current) window.Draw(*current, app::AppTorch() && app::AppTorch()->isOn());
            return window.SaveScreenshot(path, why);
        };
    };
    platform::sdl::CatchQuitSignals();
    // A quit signal is polled here instead of ending the process at once, so the run can still
    // close the mixer, print its statistics and name the signal.
    o.stopRequested = [] { return platform::sdl::QuitSignal() != 0; };
    // The runner needs a stream for its trace; in the window the trace is thrown away and only
    // errors reach the terminal.
    std::ofstream sink("/dev/null");
    app::AppOptions appOptions;
    appOptions.debug = appOptions.frameRateMeter = debug;
    // A window, like the interactive player's: no phone dialog sends it to the background.
    appOptions.permissionDialogs = false;
    const int code = app::SimRunner(app::SimRunner::RealApp(appOptions)).Run(o, sink, std::cerr);
    if (options.stats) std::cout << times.Line() << "\n";
    if (const int sig = platform::sdl::QuitSignal())
        std::cerr << "weaponsim: quit on signal " << sig << "\n";
    return code;
}

// nullopt when no window could be opened.
std::optional<int> RunPlayer(const platform::sdl::PlayerOptions& options,
                             platform::SystemInfo::Language lang, bool debug, bool verbose) {
    // Never the working folder: without a home the settings and events stay in memory.
    const platform::UserFolders folders;
    const fs::path config = folders.Config();
    const fs::path data = folders.Data();
    // The two folders are looked up separately: no config folder costs the saved settings, no data
    // folder the analytics file. Neither stops the player.
    if (config.empty() || data.empty())
        std::cerr << "weaponsim: no home folder ($HOME is not set and the password database "
                     "has none); "
                  << (config.empty() ? "settings are kept in memory only"
                                     : "analytics events are not kept")
                  << "\n";
    std::error_code ec;
    fs::path settingsFile;
    if (!config.empty()) {
        settingsFile = config / "weaponsim" / "settings.txt";
        // The error code keeps a folder that cannot be made from throwing, so the player still
        // starts.
        fs::create_directories(settingsFile.parent_path(), ec);
    }
    platform::SettingsStore settings(settingsFile);

    // Analytics events are appended here, one JSON object a line.
    std::optional<platform::AnalyticsFileSink> analytics;
    if (!data.empty()) {
        const fs::path analyticsFile = data / "weaponsim" / "analytics.jsonl";
        fs::create_directories(analyticsFile.parent_path(), ec);
        analytics.emplace(analyticsFile.string());
        // The sink is a plain pointer into this function's `analytics`, so it has to be taken back
        // before that object is destroyed.
        platform::Analytics::SetSink(&*analytics);
    }
    // Clears the sink on every way out. Locals are destroyed in reverse order: the engine goes
    // first and can still log events, then this guard unsets the sink, then the file sink itself
    // goes. Keep the declarations in this order.
    struct Unset {
        ~Unset() { platform::Analytics::SetSink(nullptr); }
    } unset;

    platform::Engine engine;
    // Local notifications reach the desktop's notification service when the session has one.
    platform::DesktopNotifier notifier = platform::DesktopNotifier::FromEnvironment();
    // Declared after the engine and the notifier, so it is destroyed before both and detaches the
    // sink while they still exist. `n` stays null when the launch never reaches beforeStart, and
    // then there is nothing to detach.
    struct UnsetNotifier {
        platform::LocalNotifications* n = nullptr;
        ~UnsetNotifier() {
            if (n) n->SetSink(nullptr);
        }
    } unsetNotifier;
    app::LaunchOptions launch;
    launch.app.player = true;
    launch.app.debug = launch.app.frameRateMeter = debug;
    // As in the scripted window, no phone permission dialog is simulated.
    launch.app.permissionDialogs = false;
    launch.verbose = verbose;
    launch.language = lang;
    launch.clock = std::make_unique<platform::sdl::SystemClock>();
    launch.storeProblem = [](const std::string& problem) {
        std::cerr << "weaponsim: cannot use the settings file " << problem
                  << "; settings are kept in memory only\n";
    };
    launch.beforeStart = [&] {
        // The service is looked up inside the launch, not before it, and the pointer is kept so
        // that the guard detaches the same object that was attached.
        unsetNotifier.n = platform::LocalNotifications::Current();
        if (unsetNotifier.n) unsetNotifier.n->SetSink(&notifier);
    };
    // A failed launch returns 1, not nullopt, so Play ends there and does not fall back to the
    // demo.
    if (!app::Launch(engine, settings, std::move(launch))) {
        std::cerr << "weaponsim: the app could not start\n";
        return 1;
    }
    std::string error;
    const int code = platform::sdl::RunDesktopPlayer(engine, app::AppTorch(), options, error);
    // A message in `error`, not the exit code, tells that the window did not open. nullopt then
    // makes Play run the headless demo.
    if (!error.empty()) {
        std::cerr << "cannot open the desktop player (" << error
                  << "); running the headless demo\n";
        return std::nullopt;
    }
    // The app may have made a store of its own current.
    const platform::SettingsStore* last =
        platform::SettingsStore::Current() ? platform::SettingsStore::Current() : &settings;
    // A failed last save turns even a normal exit into code 1, so a calling script can notice the
    // lost settings.
    if (last->LastSaveFailed()) {
        std::cerr << "weaponsim: the settings could not be saved\n";
        return 1;
    }
    return code;
}
#endif

// Tests only that a variable is set and not empty; whether a window really opens is found out
// later. Builds without the player never call it, hence the attribute.
[[maybe_unused]] bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// `play [OPTIONS]`: the options let a smoke test open the window, play for a while or a
// script, and keep frames.
int Play(const char* argv0, const std::vector<std::string>& args) {
#if defined(WEAPONSIM_HAVE_PLAYER)
    platform::sdl::PlayerOptions options;
#else
    // Without the player its options type does not exist. This one has the fields that the parser
    // below writes, so the same parsing code compiles in both builds; a field newly used there is
    // needed here too.
    struct {
        float runSeconds = 0.0f;
        std::string screenshotPath;
        bool stats = false;
        struct {
            int width = 1280, height = 720;
        } window;
    } options;
#endif
    bool trace = false;
    [[maybe_unused]] bool debug = false, verbose = false;
    std::string script, shotDir;
    // Empty until --lang is given, so that an explicit choice can be told from none and the
    // environment is asked only in the second case.
    [[maybe_unused]] std::optional<platform::SystemInfo::Language> lang;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that needs a value but comes last matches none of its branches and ends in the
        // usage error: 'play --seconds' returns 2.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--seconds" && hasValue) {
            char* end = nullptr;
            options.runSeconds = std::strtof(args[++i].c_str(), &end);
            // The whole word must be a number: 5s stops at the s and is refused. Writing the test
            // as not greater than zero refuses NaN along with 0, negative numbers and an empty
            // word.
            if (*end != '\0' || !(options.runSeconds > 0.0f)) {
                std::cerr << "weaponsim: --seconds takes a positive number\n";
                return 2;
            }
        } else if (args[i] == "--screenshot" && hasValue) {
            options.screenshotPath = args[++i];
            // Checked while parsing, since the picture is only written at the end and a long run
            // would be lost for a wrong path.
            if (!CheckWritableFolder(options.screenshotPath, "cannot write the screenshot"))
                return 1;
        } else if (args[i] == "--stats") {
            options.stats = true;
        } else if (args[i] == "--trace") {
            trace = true;
        } else if (args[i] == "--debug") {
            debug = true;
        } else if (args[i] == "--verbose") {
            verbose = true;
        } else if (args[i] == "--script" && hasValue) {
            script = args[++i];
        } else if (args[i] == "--shots" && hasValue) {
            shotDir = args[++i];
            std::error_code ec;
            if (!fs::is_directory(shotDir, ec)) {
                std::cerr << "weaponsim: --shots '" << shotDir << "' is not a folder\n";
                return 1;
            }
        } else if (args[i] == "--lang" && hasValue) {
            // Parsing gives an empty value for an unknown code, which is refused here and not
            // replaced by the default.
            lang = platform::SystemInfo::ParseLanguageCode(args[++i]);
            if (!lang) {
                std::cerr << "weaponsim: --lang takes th or en\n";
                return 2;
            }
        } else if (args[i] == "--size" && hasValue) {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: 1280x720 converts two items, 1280x720p three and
            // 1280 only one, and anything but two is refused. The range is tested after that, so w
            // and h are both set by then.
            if (std::sscanf(args[++i].c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 320 ||
                h < 240 || w > 7680 || h > 4320) {
                std::cerr << "weaponsim: --size takes WxH, from 320x240 to 7680x4320\n";
                return 2;
            }
            options.window.width = w;
            options.window.height = h;
        } else {
            std::cerr << "weaponsim: 'play' takes --seconds S, --screenshot FILE, --stats, "
                         "--script FILE, --shots DIR, --size WxH, --lang th|en, --debug, "
                         "--verbose and --trace\n";
            return 2;
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (!shotDir.empty() && script.empty()) {
        std::cerr << "weaponsim: --shots goes with --script\n";
        return 2;
    }
#if defined(WEAPONSIM_HAVE_PLAYER)
    options.window.keyHints = debug;
    if (HaveDisplay()) {
        const platform::SystemInfo::Language language = lang ? *lang : DesktopLanguage();
        if (!script.empty()) {
            // A script that gets no window is an error with code 1. The demo is no replacement for
            // it, as it is for interactive play below.
            if (const std::optional<int> code = RunScriptInPlayer(
                    options, script, shotDir.empty() ? "." : shotDir, language, debug))
                return *code;
            return 1;
        }
        if (const std::optional<int> code = RunPlayer(options, language, debug, verbose))
            return *code;
        return RunDemoForAPerson(argv0, trace);
    }
    std::cerr << "no display ($DISPLAY or $WAYLAND_DISPLAY); playing the demo headless\n";
#else
    std::cerr << "desktop player not built (SDL2 missing); playing the demo headless\n";
#endif
    // Same rule without a display: the demo must not run in place of the script that was asked
    // for, or its exit code would pass for the script's.
    if (!script.empty()) {
        std::cerr << "weaponsim: --script needs a display\n";
        return 1;
    }
    return RunDemoForAPerson(argv0, trace);
}

// Takes `--java desktop|jni` out of the arguments; $WEAPONSIM_JAVA is the default. False,
// with `error` set, for a bad value.
bool TakeJavaOption(std::vector<std::string>& args, std::string& java, std::string& error) {
    // Read before the arguments, so --java overrides the variable, and the last of several --java
    // options wins.
    if (const char* env = std::getenv("WEAPONSIM_JAVA"); env && *env) java = env;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--java") continue;
        if (i + 1 >= args.size()) {
            error = "--java takes desktop or jni";
            return false;
        }
        java = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        // The erased pair has moved the next argument into this place, so the index steps back to
        // look at it. At 0 the unsigned index wraps round and the loop's ++i brings it to 0 again.
        --i;
    }
    // Tested once at the end, so a bad variable is refused like a bad option, yet does no harm
    // when a valid --java replaces it.
    if (java != "desktop" && java != "jni") {
        error = "the Java side is desktop or jni, not '" + java + "'";
        return false;
    }
    return true;
}

// Exit code 0 when the app's Java side is ready.
int UseJava(const std::string& java) {
    // The in-process side needs no setting up, so this choice works in every build.
    if (java == "desktop") return 0;
#if defined(WEAPONSIM_HAVE_JNI)
    std::string error;
    platform::InProcessJvm* jvm =
        platform::InProcessJvm::Start(platform::InProcessJvm::Defaults(), error);
    if (!jvm) {
        std::cerr << "weaponsim: no JVM: " << error << "\n";
        return 1;
    }
    // Registers a factory that the app calls later with its torch; it has to be in place before a
    // command starts the app. JNI ties an environment to its thread, so the factory must run on
    // the thread that started the JVM.
    app::SetJavaBackend([env = jvm->env()](platform::TorchDevice& torch) {
        return std::make_unique<platform::JniLampBridge>(env, app::AppServices::kTorchClass, torch);
    });
    return 0;
#else
    std::cerr << "weaponsim: built without JNI (no JDK was found when it was configured)\n";
    return 2;
#endif
}

#if defined(WEAPONSIM_PLAYER_EXE) && !defined(WEAPONSIM_HAVE_PLAYER)
// The desktop player is an executable of its own beside this one, so that `sim` and the other
// commands start without loading SDL2 and the libraries it pulls in. `play` runs it in this
// process's place with the same arguments; returns only when it cannot be run.
void RunPlayerExecutable(char** argv) {
    std::error_code ec;
    // On Linux this link names the running binary even when it was started through the PATH or a
    // symlink, so the player is looked for beside the real file.
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    // Without that link the folder comes from argv[0], taken relative to the working folder.
    if (ec) dir = fs::absolute(argv[0], ec).parent_path();
    // On success execv replaces this process and nothing after it runs. The player gets argv
    // untouched, --java included, and parses it again; argv[0] still names this program, so
    // commands printed for the user start this one.
    const fs::path player = dir / WEAPONSIM_PLAYER_EXE;
    ::execv(player.c_str(), argv);
    std::cerr << "weaponsim: cannot run the desktop player " << player.string() << ": "
              << std::strerror(errno) << "\n";
}
#endif

// Picks the command by the first argument; no argument means play. Codes made here are 0 for help
// and 2 for an unknown command or a feature that was not built in; the others come from the
// command itself.
int RunCommand(const char* argv0, const std::vector<std::string>& args) {
    const std::string command = args.empty() ? "play" : args[0];
    // With no arguments begin() + 1 would lie past the end, so an empty range is built from end()
    // instead.
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    const bool wantsHelp = std::any_of(
        rest.begin(), rest.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
    // Only play has its help answered here. The other commands get --help among their own
    // arguments.
    if (command == "play" && wantsHelp) {
        PrintUsage(std::cout);
        return 0;
    }

    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    if (command == "play") return Play(argv0, rest);
    if (command == "demo") return RunDemo(rest);
    if (command == "sim") return app::SimRunner().Main(rest, std::cout, std::cerr);
    if (command == "sound-report") {
#if defined(WEAPONSIM_HAVE_EBUR128)
        return app::SoundReport::Main(rest, std::cout, std::cerr);
#else
        std::cerr << "weaponsim: built without libebur128, which the sound report measures "
                     "loudness with (apt-get install libebur128-dev, then build again)\n";
        return 2;
#endif
    }

    std::cerr << "weaponsim: unknown command '" << command << "'\n";
    PrintUsage(std::cerr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Under a file-size limit every write fails with EFBIG and is reported as such.
    platform::IgnoreFileSizeSignal();
    // Has to come before the first output. From here on cout has a buffer of its own, so C stdio
    // output mixed with it could appear out of order.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string java = "desktop";
    // Taken out before the command is chosen, so --java may stand anywhere: '--java jni sim a.sim'
    // leaves 'sim a.sim', and no command has to know the option.
    if (std::string error; !TakeJavaOption(args, java, error)) {
        std::cerr << "weaponsim: " << error << "\n";
        return 2;
    }
#if defined(WEAPONSIM_PLAYER_EXE) && !defined(WEAPONSIM_HAVE_PLAYER)
    // Help is answered by this executable, so it works even when the player cannot be started.
    const bool help = std::any_of(args.begin(), args.end(),
                                  [](const std::string& a) { return a == "--help" || a == "-h"; });
    // Returns only when the player could not be started; play then carries on here without a
    // window.
    if ((args.empty() || args[0] == "play") && !help) RunPlayerExecutable(argv);
#endif
    // The Java side must be ready before a command can start the app; if it is not, its code ends
    // the program.
    if (const int code = UseJava(java); code != 0) return code;
    const int code = RunCommand(argv[0], args);
#if defined(WEAPONSIM_HAVE_JNI)
    // A process with a JVM ends here: the JVM's threads still run, and the leak checker of
    // the sanitizer build cannot scan a process with a JVM.
    if (platform::InProcessJvm::Running()) {
        // _Exit runs no destructors and flushes no streams, so whatever is still buffered, such as
        // the end of a trace, would be lost without these two calls.
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(code);
    }
#endif
    return code;
}
