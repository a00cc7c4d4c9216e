#include "platform/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace platform {

std::string Analytics::ParamsJson(const std::vector<AnalyticsParameter>& params) {
    std::string out = "{";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, params[i].name);
        out += ':';
        if (const auto* n = std::get_if<std::int64_t>(&params[i].value))
            out += std::to_string(*n);
        else
            AppendJsonString(out, std::get<std::string>(params[i].value));
    }
    out += '}';
    return out;
}

void Analytics::LogEvent(std::string_view name) {
    LogEvent(name, std::vector<AnalyticsParameter>{});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameterName,
                         std::int64_t value) {
    LogEvent(name, {AnalyticsParameter{std::string(parameterName), value}});
}

void Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) {
    TraceEvent("analytics").Str("name", name).Str("params", ParamsJson(params));
    if (sink_) sink_->Send(name, params);
}

AnalyticsFileSink::AnalyticsFileSink(std::string path, std::size_t maxBytes, FileCalls& calls)
    : path_(std::move(path)), maxBytes_(maxBytes), calls_(calls) {
    Open();
}

AnalyticsFileSink::~AnalyticsFileSink() {
    if (fd_ >= 0) calls_.Close(fd_);
}

void AnalyticsFileSink::Report(const std::string& problem) {
    if (!reported_) Log::Error("analytics: " + path_ + " " + problem);
    reported_ = true;
}

bool AnalyticsFileSink::Open() {
    IgnoreFileSizeSignal();
    // Non-blocking: a FIFO in its place must not hang the player.
    const int fd =
        calls_.Open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        Report(err == ENXIO ? "is not a regular file; events are not kept"
                            : std::string("cannot be opened: ") + std::strerror(err));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        calls_.Close(fd);
        Report("is not a regular file; events are not kept");
        return false;
    }
    // What follows the last newline is a line an append left unfinished.
    off_t keep = st.st_size;
    char buf[4096];
    while (keep > 0) {
        const off_t from = keep > static_cast<off_t>(sizeof buf) ? keep - sizeof buf : 0;
        const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(keep - from), from);
        if (n != keep - from) break;
        const std::size_t nl = std::string_view(buf, static_cast<std::size_t>(n)).rfind('\n');
        if (nl != std::string_view::npos) {
            keep = from + static_cast<off_t>(nl) + 1;
            break;
        }
        keep = from;
    }
    if (keep != st.st_size) (void)::ftruncate(fd, keep);
    fd_ = fd;
    return true;
}

bool AnalyticsFileSink::Append(const std::string& line) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = calls_.Write(fd_, line.data() + done, line.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            const int err = n < 0 ? errno : EIO;
            // Half a line would have the next event glued onto it.
            if (done > 0) (void)::ftruncate(fd_, st.st_size);
            errno = err;
            return false;
        }
    }
    return true;
}

void AnalyticsFileSink::Send(std::string_view name, const std::vector<AnalyticsParameter>& params) {
    if (fd_ < 0) return;
    std::string line = "{\"time\":";
    Engine* engine = Engine::Current();
    AppendJsonString(line, engine ? engine->clock().UtcNow().ToIso8601() : std::string());
    line += ",\"name\":";
    AppendJsonString(line, name);
    line += ",\"params\":" + Analytics::ParamsJson(params) + "}\n";

    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) + line.size() > maxBytes_) {
        const std::string older = path_ + ".1";
        calls_.Close(fd_);
        fd_ = -1;
        if (calls_.Rename(path_.c_str(), older.c_str()) != 0) {
            Report(std::string("cannot be moved aside: ") + std::strerror(errno) +
                   "; events are not kept");
            return;
        }
        if (!Open()) return;
    }
    if (!Append(line)) Report(std::string("cannot be appended to: ") + std::strerror(errno));
}

}  // namespace platform
