/*
 * Plays a script, or a soak of random input, against the app without a screen and records a trace.
 * `Main` parses the arguments and `Run` reads, parses and bounds the script before `Play` builds a
 * settings store and an engine. `Prepare` then registers the app and opens the trace,
 * `ScriptPlayer` carries out the commands, and `Finish` quits and checks the output. Bad usage or
 * a refused script gives exit code 2, a failure to read, start, play or write gives 1. The active
 * trace and store are process-wide, so `Play` puts the previous ones back.
 */
#include "sim/SimRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/App.h"
#include "platform/core/CharConv.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Trace.h"
#include "platform/render/InputTranslator.h"
#include "sim/AppHooks.h"
#include "sim/SimScript.h"
#include "sim/SimSoak.h"

namespace app {
namespace {

using Op = SimScript::Op;
using platform::DateTime;
using platform::ParseInt;
using platform::ParseReal;
using platform::SettingsStore;
using platform::Trace;
using platform::TraceEvent;
using platform::Vec3;

// Outcome of reading a script. The two failures are kept apart because `Run` answers them with
// different exit codes: 1 for `Unreadable`, 2 for `TooLarge`.
struct ScriptRead {
    enum Result { Ok, Unreadable, TooLarge } result = Ok;
    std::string error;
    int line = 0;  // the line that broke its cap; 0 when the script as a whole did
};

// Reads the script a line at a time up to the caps, so that a source without end costs a
// bounded time and memory.
ScriptRead ReadScript(const std::string& path, std::string& text) {
    // The deleter closes the file on each way out, including the early returns for a broken cap.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return {ScriptRead::Unreadable, std::strerror(errno)};
    constexpr std::size_t kMaxLine = SimRunner::kMaxScriptLineBytes;
    constexpr std::size_t kMaxScript = SimRunner::kMaxScriptBytes;
    char buf[65536];
    std::size_t lineBytes = 0;  // of the line read so far, without its newline
    int line = 1;
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        // A chunk can hold several lines or a piece of one, so each pass takes the text up to and
        // including the next newline, or the rest of the chunk.
        for (std::size_t at = 0; at < n;) {
            const auto* nl = static_cast<const char*>(std::memchr(buf + at, '\n', n - at));
            const std::size_t end = nl ? static_cast<std::size_t>(nl - buf) + 1 : n;
            // For a chunk "ab\ncd" the first pass has `end` 3 and adds 2, leaving out the newline.
            // The second adds 2 more to a fresh count, which carries over into the next chunk.
            lineBytes += end - at - (nl ? 1 : 0);
            // Both caps are tested before the append, so `text` cannot grow past the script cap. A
            // line of exactly the cap passes.
            if (lineBytes > kMaxLine)
                return {ScriptRead::TooLarge,
                        "the line is longer than " + std::to_string(kMaxLine >> 20) +
                            " MiB, the most a script line may have",
                        line};
            if (text.size() + (end - at) > kMaxScript)
                return {ScriptRead::TooLarge, "the script is larger than " +
                                                  std::to_string(kMaxScript >> 20) +
                                                  " MiB, the most a script may have"};
            text.append(buf + at, end - at);
            at = end;
            if (nl) {
                lineBytes = 0;
                ++line;
            }
        }
    }
    // `fread` returns 0 at the end of the file and on an error alike; this tells them apart.
    if (std::ferror(f.get())) return {ScriptRead::Unreadable, std::strerror(errno)};
    return {};
}

// The offset a --clock value was written in becomes the local time of the run. The text has
// already passed DateTime::ParseIso8601.
std::optional<int> ClockOffsetSeconds(std::string_view text) {
    // Only the last six characters matter. "+07:00" gives 7 * 3600 = 25200, while a time ending in
    // Z has a digit where the sign would be and gives 0.
    if (text.size() < 6) return 0;
    const std::string_view tail = text.substr(text.size() - 6);
    if ((tail[0] != '+' && tail[0] != '-') || tail[3] != ':') return 0;
    const auto h = ParseInt(tail.substr(1, 2));
    const auto m = ParseInt(tail.substr(4, 2));
    // An empty result means the offset is out of range, and `ParseOptions` refuses the whole
    // value. It differs from 0, which stands for UTC.
    if (!h || !m || *h > 14 || *m > 59) return std::nullopt;
    // The sign is applied to hours and minutes together: "-03:30" is -(10800 + 1800) = -12600.
    return static_cast<int>(*h * 3600 + *m * 60) * (tail[0] == '-' ? -1 : 1);
}

// Writes the time back in the offset it was given in. An offset of 25200 turns 01:00:00Z into
// 08:00:00+07:00.
std::string FormatClock(DateTime utc, int offsetSeconds) {
    if (offsetSeconds == 0) return utc.ToIso8601();
    std::string local = DateTime{utc.ticks + offsetSeconds * DateTime::kTicksPerSecond}.ToIso8601();
    local.pop_back();  // the Z
    // Division works on the absolute value, so the sign appears once: -12600 gives 12600 / 3600 =
    // 3 and 210 % 60 = 30, written "-03:30".
    const int a = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60);
    return local + buf;
}

// The commands the app serves, each with its hook: whether the app filled it, and the call
// with the command's arguments. A command without an entry needs no hook.
template <auto Hook>
bool Filled(const SimHooks& h) {
    // An empty `std::function` converts to false, so this tells whether the hook was assigned.
    return static_cast<bool>(h.*Hook);
}

// Plain function pointers are enough because the lambdas in the table capture nothing, and they
// let the table be a compile-time constant.
struct HookCommand {
    Op op;
    bool (*filled)(const SimHooks&);
    bool (*call)(SimHooks&, const SimScript::Command&, std::string& error);
};

using Command = SimScript::Command;
// A new app command needs an entry here. Without one `HookAvailable` accepts it and
// `ScriptPlayer::Do` falls through to its default case, which reports success without doing
// anything.
constexpr HookCommand kHookCommands[] = {
    {Op::Click, Filled<&SimHooks::click>,
     [](SimHooks& h, const Command& c, std::string& e) { return h.click(c.name, e); }},
    {Op::Pick, Filled<&SimHooks::pick>,
     [](SimHooks& h, const Command& c, std::string& e) {
         return h.pick(static_cast<int>(c.count), e);
     }},
    {Op::Color, Filled<&SimHooks::color>,
     [](SimHooks& h, const Command& c, std::string& e) {
         // The script gives three components; the colour is made fully opaque.
         return h.color({c.xyz[0], c.xyz[1], c.xyz[2], 1.0f}, e);
     }},
    {Op::AdsFill, Filled<&SimHooks::adsFill>,
     [](SimHooks& h, const Command& c, std::string& e) { return h.adsFill(c.on, e); }},
    {Op::AdsLatency, Filled<&SimHooks::adsLatency>,
     [](SimHooks& h, const Command& c, std::string& e) { return h.adsLatency(c.number, e); }},
    {Op::AdsShowFail, Filled<&SimHooks::adsShowFail>,
     [](SimHooks& h, const Command& c, std::string& e) { return h.adsShowFail(c.on, e); }},
    {Op::Remote, Filled<&SimHooks::remote>,
     [](SimHooks& h, const Command& c, std::string& e) { return h.remote(c.name, c.text, e); }},
    {Op::RemoteFail, Filled<&SimHooks::remoteFail>,
     [](SimHooks& h, const Command&, std::string& e) { return h.remoteFail(e); }},
    {Op::RemoteThrottle, Filled<&SimHooks::remoteThrottle>,
     [](SimHooks& h, const Command&, std::string& e) { return h.remoteThrottle(e); }},
    {Op::Permission, Filled<&SimHooks::permission>,
     [](SimHooks& h, const Command& c, std::string& e) { return h.permission(c.on, e); }},
    {Op::Consent, Filled<&SimHooks::consent>,
     [](SimHooks& h, const Command& c, std::string& e) { return h.consent(c.text, e); }},
    // Without a screen (headless) a screenshot does nothing.
    {Op::Screenshot, [](const SimHooks&) { return true; },
     [](SimHooks& h, const Command& c, std::string& e) {
         return !h.screenshot || h.screenshot(c.name, e);
     }},
};

// Null means the command has no hook and is carried out by `ScriptPlayer` itself.
const HookCommand* FindHook(Op op) {
    for (const HookCommand& h : kHookCommands)
        if (h.op == op) return &h;
    return nullptr;
}

bool HookAvailable(const SimHooks& hooks, Op op) {
    const HookCommand* h = FindHook(op);
    return !h || h->filled(hooks);
}

// Frames a wait of `seconds` runs. The epsilon keeps 31 s at 1/60 s from becoming 1861
// frames through rounding.
double WaitFrames(double seconds, double dt) {
    // A part of a frame counts as a whole one: 0.02 s at 1/60 s is 1.2 frames and runs 2. A wait
    // of zero seconds runs none.
    return std::ceil(seconds / dt - 1e-6);
}

// Swallows what is written to it: a soak without --trace.
class NullStream : public std::ostream {
  public:
    // `buf_` is constructed after the base class, which at this point only stores its address.
    NullStream() : std::ostream(&buf_) {}

  private:
    struct Buf : std::streambuf {
        // Any value but end-of-file means success, so the stream never enters a failed state.
        int overflow(int c) override { return traits_type::not_eof(c); }
        // Claims the whole block as written without looking at it.
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } buf_;
};

// Puts back the process-wide trace and settings store that a run replaced.
class RestoreCurrent {
  public:
    // Remembers bare pointers, so the trace and store found here must still exist when this object
    // is destroyed.
    RestoreCurrent() : trace_(Trace::Active()), store_(SettingsStore::Current()) {}
    RestoreCurrent(const RestoreCurrent&) = delete;
    RestoreCurrent& operator=(const RestoreCurrent&) = delete;
    ~RestoreCurrent() {
        // A null means nothing was active at the start, and then nothing is attached in its place.
        if (trace_) trace_->Attach();
        if (store_) store_->MakeCurrent();
    }

  private:
    Trace* trace_;
    SettingsStore* store_;
};

void EmitInput(const std::string& button, bool down) {
    TraceEvent("input").Str("button", button).Bool("down", down);
}

void EmitAccel(Vec3 g) {
    TraceEvent("accel").Num("x", g.x).Num("y", g.y).Num("z", g.z);
}

}  // namespace

// Splits the app into a set-up and a start step, so that `Prepare` can compare the script with the
// hooks before anything is started. The options are copied into the function, which may be called
// later.
SimRunner::App SimRunner::RealApp(AppOptions options) {
    return {[options](platform::Engine& engine, Hooks& hooks) {
                // A failed registration leaves the hooks unconnected.
                if (!RegisterApp(engine, options)) return false;
                ConnectSimHooks(engine, hooks);
                return true;
            },
            [](platform::Engine& engine) { StartApp(engine); }};
}

SimRunner::SimRunner(App app) : app_(std::move(app)) {}

void SimRunner::PrintUsage(std::ostream& out, std::string_view program) {
    // The demo program brings its own script, so its usage text leaves out SCRIPT, the soak and
    // the script size limits.
    const bool demo = program == kDemoProgram;
    out << "usage: " << program << (demo ? "" : " SCRIPT")
        << " [--trace FILE] [--prefs FILE] [--dt SECONDS] [--seed N]\n"
           "       [--clock ISO8601] [--lang th|en]\n";
    if (!demo) out << "       " << program << " --soak FRAMES [--seed N] [OPTIONS]\n";
    out << (demo ? "Runs the demo script" : "Runs SCRIPT")
        << " headless and writes the trace as JSON Lines to stdout.\n"
           "  --trace FILE     write the trace to FILE instead\n"
           "  --prefs FILE     load settings from FILE; saved on pause and quit (default: in "
           "memory)\n"
           "  --dt SECONDS     frame time, from 0.0001 to 1 (default 1/60)\n"
           "  --seed N         random seed (default 1)\n"
           "  --clock ISO8601  wall clock at the start, e.g. 2026-12-22T08:00:00+07:00\n"
           "                   (default 2026-01-01T12:00:00Z)\n"
           "  --lang th|en     system language (default en)\n";
    if (!demo)
        out << "  --soak FRAMES    FRAMES frames of random input instead of a script, checking\n"
               "                   every 10000 frames that objects, tweens, timers, routines\n"
               "                   and memory stay flat (exit 1 if not); no trace unless --trace\n";
    out << "A command may run at most " << kMaxFramesPerCommand << " frames, a script "
        << kMaxFramesPerRun << ".\n";
    if (!demo)
        out << "A script may hold at most " << (kMaxScriptBytes >> 20) << " MiB, a line "
            << (kMaxScriptLineBytes >> 20) << " MiB.\n";
    out << "The script's commands, the trace and the exit codes: docs/sim.md.\n";
}

std::optional<SimRunner::Options> SimRunner::ParseOptions(const std::vector<std::string>& args,
                                                          std::string& error) {
    Options o;
    bool haveScript = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone dash counts as a script name, not as an option. A second name is refused.
        if (!a.starts_with("-") || a == "-") {
            if (haveScript) {
                error = "unexpected argument '" + a + "'";
                return std::nullopt;
            }
            o.script = a;
            haveScript = true;
            continue;
        }
        const std::size_t eq = a.find('=');
        // Without an equals sign `eq` is `npos` and the whole argument is the name. "--dt=0.02"
        // gives the name "--dt" and the value "0.02".
        const std::string name = a.substr(0, eq);
        std::string value;
        // The name is checked before a value is taken, so a mistyped last option is reported as
        // unknown and not as lacking a value.
        if (name != "--trace" && name != "--prefs" && name != "--dt" && name != "--seed" &&
            name != "--clock" && name != "--lang" && name != "--soak") {
            error = "unknown option '" + name + "'";
            return std::nullopt;
        }
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it starts with, so "--seed -5" works.
            value = args[++i];
        } else {
            error = "option '" + a + "' needs a value";
            return std::nullopt;
        }
        // Returns `nullopt` so that a branch can set the message and refuse in one statement.
        auto bad = [&](std::string_view what) {
            error = "option '" + name + "' needs " + std::string(what) + ", got '" + value + "'";
            return std::nullopt;
        };
        if (name == "--trace") {
            if (value.empty()) return bad("a file name");
            o.traceFile = value;
        } else if (name == "--prefs") {
            if (value.empty()) return bad("a file name");
            o.prefsFile = value;
        } else if (name == "--dt") {
            const auto dt = ParseReal(value);
            // Frame times are floats in the engine: a dt that rounds to zero would never move.
            if (!dt || !(*dt >= kMinDt && *dt <= kMaxDt))
                return bad("a number of seconds from 0.0001 to 1");
            o.dt = *dt;
        } else if (name == "--soak") {
            // The lower bound of 1 leaves 0 free to mean that no soak was asked for.
            const auto frames = ParseInt(value, 1, kMaxSoakFrames);
            if (!frames) return bad("a number of frames from 1 to 1000000000");
            o.soakFrames = *frames;
        } else if (name == "--seed") {
            const auto seed =
                ParseInt(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (!seed) return bad("a whole number");
            o.seed = static_cast<int>(*seed);
        } else if (name == "--clock") {
            const auto when = DateTime::ParseIso8601(value);
            // The offset is worked out only for a time that parsed, and is empty otherwise, so the
            // one test below covers a bad time and a bad offset.
            const auto offset = when ? ClockOffsetSeconds(value) : std::nullopt;
            if (!offset) return bad("a time such as 2026-12-22T08:00:00Z");
            o.clock = *when;
            o.clockOffsetSeconds = *offset;
        } else {
            const auto lang = platform::SystemInfo::ParseLanguageCode(value);
            if (!lang) return bad("th or en");
            o.lang = *lang;
        }
    }
    // From here on exactly one source of input is set: either a script or a soak.
    if (haveScript && o.soakFrames > 0) {
        error = "a soak plays random input, not a script: drop '" + o.script + "' or --soak";
        return std::nullopt;
    }
    if (!haveScript && o.soakFrames == 0) {
        error = "missing SCRIPT";
        return std::nullopt;
    }
    return o;
}

int SimRunner::Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Looked for in all arguments before parsing, so help is printed even when the rest of the
    // line is wrong.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            PrintUsage(out, program_);
            return 0;
        }
    }
    std::string error;
    const std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        // Messages can quote the arguments, so they go through `Printable` before they are shown.
        err << program_ << ": " << SimScript::Printable(error) << "\n";
        PrintUsage(err, program_);
        return 2;
    }
    return Run(*options, out, err);
}

static std::string FormatFrames(double frames) {
    // Converting a double too large for the integer type is undefined, so big counts are written
    // in short form instead: 2.5e18 becomes "2.5e+18".
    if (frames < 1e15) return std::to_string(static_cast<std::int64_t>(frames));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", frames);
    return buf;
}

// Frames each command runs, refused above the bounds before anything runs.
bool SimRunner::CheckFrames(const Options& o, const SimScript& script, std::ostream& err) const {
    const std::string file = SimScript::Printable(o.script);
    // Added up as a double, so that huge counts cannot overflow before they are compared with the
    // limits.
    double total = 0.0;
    bool ok = true;
    for (const SimScript::Command& c : script.commands()) {
        double frames = 0.0;
        // These counts must match the frames `ScriptPlayer::Do` runs for the same commands.
        // Commands in the default case run none, and a change there has to be repeated here.
        switch (c.op) {
            case Op::Frames:
                frames = static_cast<double>(c.count);
                break;
            case Op::Wait:
                frames = WaitFrames(c.number, o.dt);
                break;
            case Op::Tap:
            case Op::Back:
                frames = 1.0;
                break;
            case Op::Shake:
                frames = platform::render::kShakeFrames;
                break;
            default:
                break;
        }
        total += frames;
        // The loop goes on after a refusal, so each command over the limit gets its own line.
        if (frames > static_cast<double>(kMaxFramesPerCommand)) {
            err << file << ":" << c.line << ": '" << SimScript::Name(c.op) << "' would run "
                << FormatFrames(frames) << " frames at dt " << o.dt
                << "; a command may run at most " << kMaxFramesPerCommand << "\n";
            ok = false;
        }
    }
    // The total is reported only when no single command was too long, since such a command would
    // usually break both limits.
    if (ok && total > static_cast<double>(kMaxFramesPerRun)) {
        err << file << ": the script would run " << FormatFrames(total) << " frames at dt " << o.dt
            << "; a run may have at most " << kMaxFramesPerRun << " (a long random run: --soak)\n";
        ok = false;
    }
    return ok;
}

int SimRunner::Run(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.soakFrames > 0) {
        // The report goes to stdout; the trace only where --trace says.
        NullStream none;
        // The empty script gives `Play` no commands to check or to carry out, so only the soak
        // runs.
        if (options.traceFile.empty()) return Play(options, SimScript{}, none, err, &out);
        std::ofstream trace(options.traceFile, std::ios::binary | std::ios::trunc);
        if (!trace) {
            err << program_ << ": cannot write trace '" << SimScript::Printable(options.traceFile)
                << "': " << std::strerror(errno) << "\n";
            return 1;
        }
        return Play(options, SimScript{}, trace, err, &out);
    }
    std::string text;
    const std::string file = SimScript::Printable(options.script);
    const ScriptRead read = ReadScript(options.script, text);
    if (read.result == ScriptRead::Unreadable) {
        err << program_ << ": cannot read script '" << file << "': " << read.error << "\n";
        return 1;
    }
    if (read.result == ScriptRead::TooLarge) {
        err << file << (read.line > 0 ? ":" + std::to_string(read.line) : std::string()) << ": "
            << read.error << "\n";
        return 2;
    }
    std::vector<SimScript::Error> errors;
    const SimScript script = SimScript::Parse(text, errors);
    if (!errors.empty()) {
        // All parse errors are listed at once, each with its line.
        for (const auto& e : errors)
            err << file << ":" << e.line << ": " << SimScript::Printable(e.message) << "\n";
        return 2;
    }
    if (!CheckFrames(options, script, err)) return 2;
    if (options.traceFile.empty()) return Play(options, script, out, err);

    // Opening truncates the file, so it comes after the checks above: a script they refuse leaves
    // an earlier trace as it was.
    std::ofstream trace(options.traceFile, std::ios::binary | std::ios::trunc);
    if (!trace) {
        err << program_ << ": cannot write trace '" << SimScript::Printable(options.traceFile)
            << "': " << std::strerror(errno) << "\n";
        return 1;
    }
    return Play(options, script, trace, err);
}

namespace {

// Runs when the run is over, however it ended, while the engine still exists.
struct AtEnd {
    const std::function<void(platform::Engine&)>& hook;
    platform::Engine& engine;
    // As a destructor this also covers the early returns of `Play`. The object must be declared
    // after the engine, so that it is destroyed first.
    ~AtEnd() {
        if (hook) hook(engine);
    }
};

// A script's commands against a started app: input, settings and the app's hooks, each
// followed by the frames it runs.
class ScriptPlayer {
  public:
    // Keeps references to its arguments, so they must all outlive the player. The acceleration
    // found at the start is taken as the resting one.
    ScriptPlayer(const SimRunner::Options& o, platform::Engine& engine, SimHooks& hooks,
                 SettingsStore& store)
        : o_(o),
          engine_(engine),
          input_(engine.input()),
          hooks_(hooks),
          store_(store),
          dt_(static_cast<float>(o.dt)),
          resting_(input_.acceleration()) {}

    void Step(std::int64_t frames) {
        // The stop request is asked for after each frame, following `afterStep`. Once it is
        // granted the remaining frames are dropped and later calls run none.
        for (std::int64_t i = 0; i < frames && !stopped_; ++i) {
            engine_.Step(dt_);
            if (o_.afterStep) o_.afterStep(engine_);
            stopped_ = o_.stopRequested && o_.stopRequested();
        }
    }
    float dt() const { return dt_; }
    // Whether the caller asked the run to end early.
    bool stopped() const { return stopped_; }

    // False, with `error` saying why when the hook did, when a hook could not do what the
    // command asked.
    bool Do(const Command& c, std::string& error) {
        // Commands with a hook are served first; the switch handles those that act on the engine,
        // the input or the settings.
        if (const HookCommand* hook = FindHook(c.op)) return hook->call(hooks_, c, error);
        switch (c.op) {
            case Op::Frames:
                Step(c.count);
                break;
            case Op::Wait:
                // Uses the double `o_.dt`, not the float `dt_`, so the count equals the one
                // `CheckFrames` approved.
                Step(static_cast<std::int64_t>(WaitFrames(c.number, o_.dt)));
                break;
            case Op::Hold:
            case Op::Release:
                // Only queues the change. No frame runs here, so a script follows it with a
                // command that does.
                input_.QueueButton(c.name, c.op == Op::Hold);
                EmitInput(c.name, c.op == Op::Hold);
                break;
            case Op::Tap:
                input_.QueueButton(c.name, true);
                EmitInput(c.name, true);
                // The frame between press and release gives the engine one step with the button
                // down.
                Step(1);
                input_.QueueButton(c.name, false);
                EmitInput(c.name, false);
                break;
            case Op::Back:
                input_.QueueBackKey();
                TraceEvent("back");
                Step(1);
                break;
            case Op::Accel:
                // Remembered so that a later shake can return to it.
                resting_ = {c.xyz[0], c.xyz[1], c.xyz[2]};
                input_.QueueAcceleration(resting_);
                EmitAccel(resting_);
                break;
            case Op::Shake:
                for (int frame = 0; frame < platform::render::kShakeFrames; ++frame) {
                    const Vec3 jolt = platform::render::ShakeJolt(frame);
                    input_.QueueAcceleration(jolt);
                    EmitAccel(jolt);
                    Step(1);
                }
                // The last jolt would otherwise stay in force, so the resting value is queued
                // again without running a frame.
                input_.QueueAcceleration(resting_);
                EmitAccel(resting_);
                break;
            case Op::Pause:
                engine_.SetPaused(true);
                break;
            case Op::Resume:
                engine_.SetPaused(false);
                break;
            case Op::PrefsSet:
                SetPrefs(c);
                break;
            default:  // the app's commands, served above
                break;
        }
        return true;
    }

  private:
    void SetPrefs(const Command& c) {
        // The app may have made a store of its own current.
        SettingsStore& prefs = SettingsStore::Current() ? *SettingsStore::Current() : store_;
        switch (c.prefsType) {
            case SimScript::PrefsType::Int:
                prefs.SetInt(c.name, static_cast<int>(c.count));
                break;
            case SimScript::PrefsType::Float:
                prefs.SetFloat(c.name, static_cast<float>(c.number));
                break;
            case SimScript::PrefsType::String:
                prefs.SetString(c.name, c.text);
                break;
        }
    }

    const SimRunner::Options& o_;
    platform::Engine& engine_;
    // Declared before `resting_`, whose initializer reads from it; members are initialized in the
    // order of declaration.
    platform::InputState& input_;
    SimHooks& hooks_;
    SettingsStore& store_;
    const float dt_;
    Vec3 resting_;
    bool stopped_ = false;
};

}  // namespace

int SimRunner::Play(const Options& o, const SimScript& script, std::ostream& out, std::ostream& err,
                    std::ostream* report) {
    // The first local is destroyed last, so the earlier trace and store come back after those of
    // this run are gone.
    const RestoreCurrent restore;
    // Seeded before set-up, so that random draws made there repeat for the same seed too.
    platform::Random::InitState(o.seed);
    platform::SystemInfo::SetLanguage(o.lang);
    platform::Log::SetEcho(false, false);

    // What set-up says (a damaged settings file, say) is held until the "sim" record is out.
    Trace early;
    early.Attach();

    SettingsStore store(o.prefsFile);
    // Installed before `Load`, so that problems found while reading the file can already be
    // reported.
    store.SetErrorSink([this, &err](const std::string& msg) {
        err << program_ << ": " << SimScript::Printable(msg) << "\n";
    });
    store.Load();
    // An unusable settings file ends the run before an engine exists or a trace record is written.
    if (!store.FileProblem().empty()) {
        err << program_ << ": cannot use the settings file "
            << SimScript::Printable(store.FileProblem()) << "\n";
        return 1;
    }
    store.MakeCurrent();

    // Declared before the engine, so it still exists while the engine is being destroyed.
    std::optional<Trace> trace;
    platform::Engine engine;
    // The run begins at the requested time and offset, independent of the machine's own clock.
    engine.SetClock(std::make_unique<platform::ManualClock>(o.clock, o.clockOffsetSeconds));
    const AtEnd atEnd{o.atEnd, engine};
    Hooks hooks;
    if (const int code = Prepare(o, script, engine, hooks, early, trace, out, err); code != 0)
        return code;

    ScriptPlayer player(o, engine, hooks, store);
    if (o.soakFrames > 0) {
        // The soak steps the engine itself and takes only the frame time from the player.
        SimSoak soak(engine, hooks, static_cast<std::uint64_t>(o.seed));
        if (soak.Run(o.soakFrames, player.dt(), report ? *report : err, err) != 0) return 1;
    }
    for (const SimScript::Command& c : script.commands()) {
        // Tested before each command, because some run no frames and would otherwise still act
        // after a stop. A stop is not a failure: the run goes on to `Finish`.
        if (player.stopped()) break;
        std::string hookError;
        if (player.Do(c, hookError)) continue;
        const std::string what = "'" + std::string(SimScript::Name(c.op)) + "' failed" +
                                 (hookError.empty() ? "" : ": " + hookError);
        // The failure is logged for the trace and also written to `err`, since stdout may be
        // carrying the trace.
        platform::Log::Error("line " + std::to_string(c.line) + ": " + what);
        err << SimScript::Printable(o.script) << ":" << c.line << ": " << SimScript::Printable(what)
            << "\n";
        return 1;
    }
    return Finish(engine, store, out, err);
}

int SimRunner::Prepare(const Options& o, const SimScript& script, platform::Engine& engine,
                       Hooks& hooks, Trace& early, std::optional<Trace>& trace, std::ostream& out,
                       std::ostream& err) const {
    // An app without a set-up function counts as started.
    const bool started = !app_.setup || app_.setup(engine, hooks);
    // Comes after the app's own hooks, so the caller can add to them or replace them, and before
    // the check that needs them.
    if (o.extraHooks) o.extraHooks(hooks);

    bool available = true;
    for (const auto& c : script.commands()) {
        // When set-up failed the hooks may be empty for that reason alone. The check is skipped so
        // that the failure to start is reported below, not a list of unavailable commands.
        if (!started || HookAvailable(hooks, c.op)) continue;
        err << SimScript::Printable(o.script) << ":" << c.line << ": '" << SimScript::Name(c.op)
            << "' is not available yet\n";
        available = false;
    }
    // Leaves before the trace is attached, so a refused script writes no records.
    if (!available) return 2;

    trace.emplace(&out);
    // The records go to the stream; holding them as well would use more memory the longer the run.
    trace->SetKeepRecords(false);
    trace->Attach();
    // Written before the held records are copied, which makes it the first record of the trace.
    TraceEvent("sim")
        .Num("dt", o.dt)
        .Int("seed", o.seed)
        .Str("clock", FormatClock(o.clock, o.clockOffsetSeconds))
        .Str("lang", platform::SystemInfo::LanguageCode(o.lang));
    for (const auto& r : early.Records()) trace->Append(r);
    // Comes after the copy, so the trace of a failed start still holds what set-up said. The
    // logged errors are repeated on `err`.
    if (!started) {
        err << program_ << ": the app could not start\n";
        for (const auto* r : early.Select("log", {{"level", "error"}}))
            err << "  " << r->Str("msg") << "\n";
        return 1;
    }
    early.Clear();

    // Runs with the real trace attached, so what the app records while starting follows the set-up
    // records.
    if (app_.start) app_.start(engine);
    return 0;
}

int SimRunner::Finish(platform::Engine& engine, const platform::SettingsStore& store,
                      std::ostream& out, std::ostream& err) const {
    // Quitting can still write records and save settings, so it comes before the flush and both
    // checks.
    engine.Quit();
    out.flush();
    // A stream stays failed once a write has failed, so this one test covers the whole run as well
    // as the flush.
    if (!out) {
        err << program_ << ": writing the trace failed\n";
        return 1;
    }
    // The app may have made a store of its own current.
    const SettingsStore* last = SettingsStore::Current() ? SettingsStore::Current() : &store;
    if (last->LastSaveFailed()) {
        err << program_ << ": the settings could not be saved\n";
        return 1;
    }
    return 0;
}

}  // namespace app
