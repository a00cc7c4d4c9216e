#include "platform/services/LocalNotifications.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/MainThread.h"

namespace platform {
namespace {

// A far-off notification is checked again at least this often, so that a clock that jumps
// (a real one after a suspend) is caught up within the hour.
constexpr double kMaxWaitSeconds = 3600.0;

}  // namespace

LocalNotifications::LocalNotifications() = default;

LocalNotifications::~LocalNotifications() {
    if (current_ == this) current_ = nullptr;
}

void LocalNotifications::Schedule(LocalNotification notification) {
    pending_ = std::move(notification);
    ++generation_;
    Arm();
}

void LocalNotifications::Cancel() {
    pending_.reset();
    ++generation_;
}

void LocalNotifications::Arm() {
    Engine* engine = Engine::Current();
    if (!engine || !pending_) return;
    const DateTime now = engine->clock().LocalNow();
    double wait = static_cast<double>(pending_->localTime.ticks - now.ticks) /
                  static_cast<double>(DateTime::kTicksPerSecond);
    if (wait < 0.0) wait = 0.0;
    if (wait > kMaxWaitSeconds) wait = kMaxWaitSeconds;
    const std::weak_ptr<int> alive = alive_;
    PostToMainThread(static_cast<float>(wait), [this, alive, g = generation_] {
        if (!alive.expired()) Check(g);
    });
}

void LocalNotifications::Check(std::uint64_t generation) {
    if (generation != generation_ || !pending_) return;  // replaced or cancelled meanwhile
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The delayed call counts frame time; the clock has the last word.
    if (engine->clock().LocalNow() < pending_->localTime) return Arm();
    const LocalNotification n = std::move(*pending_);
    pending_.reset();
    TraceEvent("notification")
        .Str("title", n.title)
        .Str("message", n.message)
        .Str("time", LocalIso8601(n.localTime, UtcOffsetTicksAt(engine->clock(), n.localTime)));
    if (sink_) sink_->Post(n);
}

std::int64_t LocalNotifications::UtcOffsetTicksAt(const WallClock& clock, DateTime local) {
    return clock.UtcOffsetSecondsAtLocal(local) * DateTime::kTicksPerSecond;
}

std::string LocalNotifications::LocalIso8601(DateTime local, std::int64_t offsetTicks) {
    std::string text = local.ToIso8601();
    const std::int64_t minutes = offsetTicks / (60 * DateTime::kTicksPerSecond);
    if (minutes == 0) return text;
    text.pop_back();  // the Z
    const std::int64_t a = minutes < 0 ? -minutes : minutes;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', static_cast<int>(a / 60),
                  static_cast<int>(a % 60));
    return text + buf;
}

}  // namespace platform
