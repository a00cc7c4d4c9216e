/*
 * Records each message as a trace event first; the echo flags only decide whether it also reaches
 * stderr.
 */
#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/Trace.h"

namespace platform {

void Log::Write(LogLevel level, std::string_view msg) {
    const char* name = level == LogLevel::Info ? "info" : "error";
    TraceEvent("log").Str("level", name).Str("msg", msg);
    if (level == LogLevel::Info ? echoInfo_ : echoErrors_) {
        // The precision bounds the read, since a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(msg.size()), msg.data());
    }
}

}  // namespace platform
