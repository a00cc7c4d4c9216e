// Local notifications: the app keeps one pending notification (title, message, local time)
// and the platform posts it when the wall clock reaches that time. Posting records a trace
// event and hands the notification to the sink the backend installed (the desktop's
// notification service); with no sink the trace is all there is.
//
// Trace: "notification" {title, message, time} when one is posted; `time` is the local time it
// was due, with its UTC offset ("2026-01-02T19:00:00+07:00").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/WallClock.h"

namespace platform {

struct LocalNotification {
    std::string title;
    std::string message;
    DateTime localTime;
};

class NotificationSink {
  public:
    virtual ~NotificationSink() = default;
    virtual void Post(const LocalNotification& notification) = 0;
};

class LocalNotifications {
  public:
    LocalNotifications();
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    static LocalNotifications* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    // Replaces the pending notification. One already due is posted in the next frame. Needs a
    // running engine (its wall clock and frames); without one nothing is scheduled.
    void Schedule(LocalNotification notification);
    void Cancel();
    const std::optional<LocalNotification>& pending() const { return pending_; }

    // One sink at a time (null removes it); the caller keeps it alive while set.
    void SetSink(NotificationSink* sink) { sink_ = sink; }

    // Local minus UTC in force at the local time `local`, by the clock's zone rules for that
    // moment (not today's offset when a daylight-saving change lies between).
    static std::int64_t UtcOffsetTicksAt(const WallClock& clock, DateTime local);
    // "2026-01-02T19:00:00+07:00", or "...Z" for a zero offset.
    static std::string LocalIso8601(DateTime local, std::int64_t utcOffsetTicks);

  private:
    void Arm();
    void Check(std::uint64_t generation);

    std::optional<LocalNotification> pending_;
    std::uint64_t generation_ = 0;
    NotificationSink* sink_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    static inline LocalNotifications* current_ = nullptr;
};

}  // namespace platform
