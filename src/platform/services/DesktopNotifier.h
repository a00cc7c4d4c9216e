// Posts local notifications to the desktop session's notification service through
// `notify-send` (libnotify, which speaks org.freedesktop.Notifications over the session bus).
// Used only when a session bus is there and the program is on the PATH; otherwise each
// notification is a log line. The texts go to the program as separate arguments of an
// argument vector after "--", never through a shell, so no text can become an option or a
// command. The program runs beside the frame loop, never waited on, and ends after a time
// limit if it has not returned by then (a session bus that never answers).
#pragma once

#include <string>
#include <vector>

#include "platform/services/LocalNotifications.h"

namespace platform {

class DesktopNotifier final : public NotificationSink {
  public:
    // Looks for `program` on `path` (a PATH-style list) when `sessionBus` is not empty.
    DesktopNotifier(const std::string& sessionBus, const std::string& path,
                    const std::string& program = "notify-send", unsigned timeLimitSeconds = 20);
    // From $DBUS_SESSION_BUS_ADDRESS and $PATH.
    static DesktopNotifier FromEnvironment();
    ~DesktopNotifier() override;
    DesktopNotifier(DesktopNotifier&& other) noexcept;
    DesktopNotifier& operator=(DesktopNotifier&&) = delete;

    void Post(const LocalNotification& notification) override;

    // The program's full path, or empty: notifications go to the log.
    const std::string& program() const { return program_; }
    // What is run for a notification: argv[0] and the arguments, texts cleaned of control
    // characters and cut to a sane length.
    static std::vector<std::string> Arguments(const std::string& program,
                                              const LocalNotification& n);
    // Waits for every program started so far (tests).
    void WaitAll();
    // The programs started and not yet seen to end.
    const std::vector<int>& running() const { return children_; }

  private:
    void Reap(bool wait);

    std::string program_;
    unsigned timeLimitSeconds_;
    std::vector<int> children_;
};

}  // namespace platform
