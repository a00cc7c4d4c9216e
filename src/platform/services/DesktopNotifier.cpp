#include "platform/services/DesktopNotifier.h"

#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

#if !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace platform {
namespace {

constexpr std::size_t kMaxText = 1000;

// Control characters (a newline in a title, an escape) become spaces; the text is cut at a
// character boundary.
std::string Clean(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += (b < 0x20 || b == 0x7f) ? ' ' : c;
    }
    if (out.size() > kMaxText) {
        std::size_t cut = kMaxText;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

std::string FindOnPath(const std::string& path, const std::string& program) {
#if defined(__EMSCRIPTEN__)
    (void)path;
    (void)program;
    return {};
#else
    if (program.empty() || program.find('/') != std::string::npos) return {};
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(start, end - start);
        // An empty entry would mean the working folder: never looked in.
        if (!dir.empty() && dir.front() == '/') {
            const std::string full = dir + "/" + program;
            struct stat st {};
            if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(full.c_str(), X_OK) == 0)
                return full;
        }
        start = end + 1;
    }
    return {};
#endif
}

}  // namespace

DesktopNotifier::DesktopNotifier(const std::string& sessionBus, const std::string& path,
                                 const std::string& program, unsigned timeLimitSeconds)
    : timeLimitSeconds_(timeLimitSeconds) {
    if (!sessionBus.empty()) program_ = FindOnPath(path, program);
}

DesktopNotifier DesktopNotifier::FromEnvironment() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* path = std::getenv("PATH");
    return DesktopNotifier(bus ? bus : "", path ? path : "");
}

DesktopNotifier::DesktopNotifier(DesktopNotifier&& other) noexcept
    : program_(std::move(other.program_)),
      timeLimitSeconds_(other.timeLimitSeconds_),
      children_(std::move(other.children_)) {
    other.children_.clear();
}

// Quitting never waits on a poster: what is still running ends by its time limit.
DesktopNotifier::~DesktopNotifier() {
    Reap(false);
}

std::vector<std::string> DesktopNotifier::Arguments(const std::string& program,
                                                    const LocalNotification& n) {
    return {program, "--app-name=weaponsim", "--", Clean(n.title), Clean(n.message)};
}

void DesktopNotifier::Post(const LocalNotification& n) {
    Reap(false);
    if (program_.empty()) {
        Log::Info("Notification: " + Clean(n.title) + " - " + Clean(n.message));
        return;
    }
#if !defined(__EMSCRIPTEN__)
    const std::vector<std::string> args = Arguments(program_, n);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child bounds its own run with an alarm, which survives the exec: a program that
    // never returns ends by itself, also after this process has gone.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(timeLimitSeconds_);
        ::execve(program_.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    if (pid > 0) {
        children_.push_back(pid);
        return;
    }
#endif
    Log::Error("Notification could not be posted; " + Clean(n.title) + " - " + Clean(n.message));
}

void DesktopNotifier::WaitAll() {
    Reap(true);
}

void DesktopNotifier::Reap(bool wait) {
#if !defined(__EMSCRIPTEN__)
    std::erase_if(children_, [wait](int pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
        return r != 0;  // done, or not ours any more
    });
#else
    (void)wait;
#endif
}

}  // namespace platform
