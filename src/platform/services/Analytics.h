// The analytics service: named events with typed parameters, sent at once. Every event goes to
// the trace ("analytics" {name, params}, params as a JSON object text); a sink added by the
// desktop build also gets it (a JSON Lines file in the app's data folder). A real SDK binding
// is one more sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/FileCalls.h"

namespace platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, std::string> value;
};

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual void Send(std::string_view name, const std::vector<AnalyticsParameter>& params) = 0;
};

class Analytics {
  public:
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value);
    static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params);

    // One extra sink at a time (null removes it); the caller keeps it alive while set.
    static void SetSink(AnalyticsSink* sink) { sink_ = sink; }
    static AnalyticsSink* sink() { return sink_; }

    // {"valueMicros":1500,"currency":"USD"}
    static std::string ParamsJson(const std::vector<AnalyticsParameter>& params);

  private:
    static inline AnalyticsSink* sink_ = nullptr;
};

// Appends one JSON object a line: {"time":"<UTC ISO 8601>","name":...,"params":{...}}. The
// time comes from the engine's wall clock. The file is opened once, without blocking, and used
// only when it is a regular file (or missing: it is made); anything else (a FIFO, a folder) is
// reported once in the log and the events still reach the trace. Lines are whole: a trailing
// partial line (an append cut short) is dropped on open, and an append that fails midway is
// taken back. Past `maxBytes` the file becomes PATH.1, replacing an older one, and a new one
// begins.
class AnalyticsFileSink final : public AnalyticsSink {
  public:
    static constexpr std::size_t kMaxBytes = 4u << 20;

    explicit AnalyticsFileSink(std::string path, std::size_t maxBytes = kMaxBytes,
                               FileCalls& calls = FileCalls::System());
    ~AnalyticsFileSink() override;
    AnalyticsFileSink(const AnalyticsFileSink&) = delete;
    AnalyticsFileSink& operator=(const AnalyticsFileSink&) = delete;

    void Send(std::string_view name, const std::vector<AnalyticsParameter>& params) override;
    const std::string& path() const { return path_; }
    // Whether events reach the file.
    bool usable() const { return fd_ >= 0; }

  private:
    bool Open();
    bool Append(const std::string& line);
    void Report(const std::string& problem);

    std::string path_;
    std::size_t maxBytes_;
    FileCalls& calls_;
    int fd_ = -1;
    bool reported_ = false;
};

}  // namespace platform
