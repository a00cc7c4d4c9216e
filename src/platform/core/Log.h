// The engine's log: information and error lines. Each line goes to the trace as a "log"
// event and, when echo is on, to stderr.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Error };

class Log {
  public:
    static void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
    static void Write(LogLevel level, std::string_view msg);

    static void SetEcho(bool echo) { echo_ = echo; }

  private:
    static inline bool echo_ = false;
};

}  // namespace platform
