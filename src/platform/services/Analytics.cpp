#include "platform/services/Analytics.h"

#include <cstdio>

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

AnalyticsFileSink::AnalyticsFileSink(std::string path) : path_(std::move(path)) {}

void AnalyticsFileSink::Send(std::string_view name, const std::vector<AnalyticsParameter>& params) {
    std::string line = "{\"time\":";
    Engine* engine = Engine::Current();
    AppendJsonString(line, engine ? engine->clock().UtcNow().ToIso8601() : std::string());
    line += ",\"name\":";
    AppendJsonString(line, name);
    line += ",\"params\":" + Analytics::ParamsJson(params) + "}\n";
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (ok) return;
    if (!reported_) Log::Error("analytics: cannot append to " + path_);
    reported_ = true;
}

}  // namespace platform
