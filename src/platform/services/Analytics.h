// The analytics service: named events with typed parameters, sent at once. Every event goes to
// the trace ("analytics" {name, params}, params as a JSON object text); a sink added by the
// desktop build also gets it (a JSON Lines file in the app's data folder). A real SDK binding
// is one more sink.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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
// time comes from the engine's wall clock. A file that cannot be opened is reported once in
// the log and the events still reach the trace.
class AnalyticsFileSink final : public AnalyticsSink {
  public:
    explicit AnalyticsFileSink(std::string path);
    void Send(std::string_view name, const std::vector<AnalyticsParameter>& params) override;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool reported_ = false;
};

}  // namespace platform
