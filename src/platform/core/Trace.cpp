/*
 * Builds trace records, writes them as JSON lines and searches the ones kept. A TraceEvent gathers
 * typed fields in its own record, and Finish moves that record into Trace::Append, which stamps it
 * with the trace's frame and time, then streams it, keeps it, or both. Select looks only at kept
 * records and compares numbers through the same formatting that ToJson uses, so a query is written
 * as the value appears in the output.
 */
#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Utf8.h"

namespace platform {

// Scans in insertion order, so the first of two equal keys wins, though ToJson prints both. The
// pointer leads into fields and lasts only until they change.
const TraceRecord::Value* TraceRecord::Find(std::string_view key) const {
    for (const auto& [k, v] : fields)
        if (k == key) return &v;
    return nullptr;
}

std::string TraceRecord::Str(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return {};
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    return {};
}

// A missing key and a string value both give 0.0; use Find to tell them from a real zero.
double TraceRecord::Num(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return 0.0;
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
    return 0.0;
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        // The cast matters where char is signed: bytes from 0x80 up would be negative and miss
        // this branch.
        if (static_cast<unsigned char>(c) >= 0x80) {
            // JSON text is UTF-8: bytes that are not (a script's name, a damaged setting)
            // become U+FFFD, so that every line still parses.
            const Utf8::Sequence seq = Utf8::Next(s, i);
            if (seq.valid)
                out.append(s.substr(i, seq.length));
            else
                out += Utf8::kReplacement;
            // Invalid bytes are skipped by length too, so the loop ends only if the length is
            // never zero.
            i += seq.length;
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double v) {
    // JSON has no literal for NaN or infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // Values come from 32-bit floats: six significant digits keep 1.04 from printing as
    // 1.03999996.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

std::string TraceRecord::ToJson() const {
    std::string out;
    out.reserve(64);
    char buf[48];
    std::snprintf(buf, sizeof buf, "{\"f\":%d,\"t\":%.3f,\"ev\":", frame, t);
    out += buf;
    AppendJsonString(out, ev);
    for (const auto& [k, v] : fields) {
        out += ',';
        AppendJsonString(out, k);
        out += ':';
        if (const auto* s = std::get_if<std::string>(&v))
            AppendJsonString(out, *s);
        else if (const auto* d = std::get_if<double>(&v))
            AppendJsonNumber(out, *d);
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            out += std::to_string(*i);
        else
            out += std::get<bool>(v) ? "true" : "false";
    }
    out += '}';
    return out;
}

Trace::~Trace() {
    Detach();
}

void Trace::Append(TraceRecord record) {
    // Stamped before ToJson, which prints both values.
    record.frame = frame_;
    record.t = time_;
    if (out_) {
        *out_ << record.ToJson() << '\n';
    }
    // Moved last, because the stream output above still reads the record.
    if (keep_) records_.push_back(std::move(record));
}

// An empty match selects every kept record of that event. The results point into records_, so they
// hold only while those records stay in place.
std::vector<const TraceRecord*> Trace::Select(
    std::string_view ev,
    std::initializer_list<std::pair<std::string_view, std::string_view>> match) const {
    std::vector<const TraceRecord*> out;
    for (const auto& r : records_) {
        if (r.ev != ev) continue;
        bool ok = true;
        for (const auto& [k, want] : match) {
            const auto* v = r.Find(k);
            if (!v) {
                ok = false;
                break;
            }
            if (const auto* s = std::get_if<std::string>(v)) {
                ok = (*s == want);
            } else if (const auto* b = std::get_if<bool>(v)) {
                ok = (want == (*b ? "true" : "false"));
            } else {
                // Numbers match as text: a stored 1.03999996 formats as 1.04, so "1.04" matches
                // and "1.040" does not.
                std::string num;
                if (const auto* d = std::get_if<double>(v))
                    AppendJsonNumber(num, *d);
                else
                    num = std::to_string(std::get<std::int64_t>(*v));
                ok = (num == want);
            }
            if (!ok) break;
        }
        if (ok) out.push_back(&r);
    }
    return out;
}

// Moves the record out, so fields added afterwards do not reach the trace.
void TraceEvent::Finish() {
    trace_->Append(std::move(record_));
}

void TraceEvent::AddStr(std::string_view key, std::string_view value) {
    record_.fields.emplace_back(std::string(key), std::string(value));
}
void TraceEvent::AddNum(std::string_view key, double value) {
    record_.fields.emplace_back(std::string(key), value);
}
// Kept apart from AddNum so that 1234567 prints in full, not as 1.23457e+06.
void TraceEvent::AddInt(std::string_view key, std::int64_t value) {
    record_.fields.emplace_back(std::string(key), value);
}
void TraceEvent::AddBool(std::string_view key, bool value) {
    record_.fields.emplace_back(std::string(key), value);
}

}  // namespace platform
