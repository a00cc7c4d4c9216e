// The trace: every observable effect of the app as one record per event, written as JSON
// Lines by `sim` and read back by tests. Devices emit through TraceEvent; when no trace is
// attached an emit costs one pointer test and allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct TraceRecord {
    using Value = std::variant<std::string, double, std::int64_t, bool>;

    int frame = 0;
    double t = 0.0;
    std::string ev;
    std::vector<std::pair<std::string, Value>> fields;

    const Value* Find(std::string_view key) const;
    std::string Str(std::string_view key) const;  // "" when absent or not a string
    double Num(std::string_view key) const;       // 0 when absent; ints and bools convert
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    std::string ToJson() const;
};

class Trace {
  public:
    Trace() = default;
    explicit Trace(std::ostream* out) : out_(out) {}
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace();

    // One trace receives the events of the process at a time.
    static Trace* Active() { return active_; }
    void Attach() { active_ = this; }
    void Detach() {
        if (active_ == this) active_ = nullptr;
    }

    // The engine stamps each frame; events carry the stamp of the frame they happened in.
    void SetStamp(int frame, double unscaledTime) {
        frame_ = frame;
        time_ = unscaledTime;
    }

    void Append(TraceRecord record);
    void SetKeepRecords(bool keep) { keep_ = keep; }

    const std::vector<TraceRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

    // Test helpers: records of one kind, optionally filtered by string fields.
    std::vector<const TraceRecord*> Select(
        std::string_view ev,
        std::initializer_list<std::pair<std::string_view, std::string_view>> match = {}) const;
    std::size_t Count(
        std::string_view ev,
        std::initializer_list<std::pair<std::string_view, std::string_view>> match = {}) const {
        return Select(ev, match).size();
    }

  private:
    static inline Trace* active_ = nullptr;
    std::ostream* out_ = nullptr;
    bool keep_ = true;
    int frame_ = 0;
    double time_ = 0.0;
    std::vector<TraceRecord> records_;
};

// Builds one record and hands it to the active trace when it goes out of scope.
class TraceEvent {
  public:
    // Inline down to the check for a trace: with none attached an event costs a test.
    explicit TraceEvent(std::string_view ev) : trace_(Trace::Active()) {
        if (trace_) record_.ev = ev;
    }
    TraceEvent(const TraceEvent&) = delete;
    TraceEvent& operator=(const TraceEvent&) = delete;
    ~TraceEvent() {
        if (trace_) Finish();
    }

    TraceEvent& Str(std::string_view key, std::string_view value) {
        if (trace_) AddStr(key, value);
        return *this;
    }
    TraceEvent& Num(std::string_view key, double value) {
        if (trace_) AddNum(key, value);
        return *this;
    }
    TraceEvent& Int(std::string_view key, std::int64_t value) {
        if (trace_) AddInt(key, value);
        return *this;
    }
    TraceEvent& Bool(std::string_view key, bool value) {
        if (trace_) AddBool(key, value);
        return *this;
    }

  private:
    void Finish();
    void AddStr(std::string_view key, std::string_view value);
    void AddNum(std::string_view key, double value);
    void AddInt(std::string_view key, std::int64_t value);
    void AddBool(std::string_view key, bool value);

    Trace* trace_;
    TraceRecord record_;
};

// JSON writing shared by the trace and other writers. A string always comes out as valid JSON
// text: bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view s);
void AppendJsonNumber(std::string& out, double v);

}  // namespace platform
