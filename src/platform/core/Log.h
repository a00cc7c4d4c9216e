// The engine's log: information and error lines. Each line goes to the trace as a "log"
// event and, as echo is set, to stderr: a player's terminal shows errors, information only
// when asked for.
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

    static void SetEcho(bool errors, bool info) {
        echoErrors_ = errors;
        echoInfo_ = info;
    }

  private:
    static inline bool echoErrors_ = false;
    static inline bool echoInfo_ = false;
};

}  // namespace platform
