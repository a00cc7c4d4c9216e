/*
 * Simulates a remote configuration service with three key-value stores: defaults, fetched values
 * and active values. A fetch copies the server's map into the fetched store, activation copies
 * that into the active store, and lookups read only the active store and then the defaults. The
 * work is posted to the main thread, and each posted step first checks that the object still
 * exists.
 */
#include "platform/services/RemoteConfig.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/MainThread.h"

namespace platform {

bool RemoteConfig::ConfigValue::BooleanValue() const {
    std::string v;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (const char c : stringValue)
        v += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v == "true" || v == "1" || v == "yes" || v == "y" || v == "on";
}

RemoteConfig::~RemoteConfig() {
    if (current_ == this) current_ = nullptr;
}

std::string DefaultDateTimeText(DateTime when) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    when.ToCivil(y, mo, d, h, mi, s);
    // Hours 0 and 12 both show as 12: 0:05 gives 12:05 AM, and 15:05 gives 3:05 PM.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", mo, d, y, h12, mi, s,
                  h < 12 ? "AM" : "PM");
    return buf;
}

SimulatedRemoteConfig::SimulatedRemoteConfig() = default;
SimulatedRemoteConfig::~SimulatedRemoteConfig() = default;

DateTime SimulatedRemoteConfig::Now() const {
    Engine* engine = Engine::Current();
    return engine ? engine->clock().UtcNow() : DateTime{};
}

void SimulatedRemoteConfig::SetDefaultsAsync(std::vector<Default> defaults) {
    TraceEvent("remote").Str("action", "defaults");
    PostToMainThread(0.0f, [alive = std::weak_ptr<int>(alive_), this, d = std::move(defaults)] {
        if (alive.expired()) return;
        // Merges by key: a repeated key takes the later value, and defaults set earlier under
        // other keys stay.
        for (const Default& entry : d) defaults_[entry.key] = entry.value;
    });
}

void SimulatedRemoteConfig::FetchAsync(double cacheExpirationSeconds,
                                       std::function<void(TaskState)> continuation) {
    TraceEvent("remote").Str("action", "fetch");
    info_.lastFetchStatus = FetchStatus::Pending;
    // Whether the cache is fresh is settled at the time of the request, while throttling and
    // failure are settled when the answer runs.
    const DateTime now = Now();
    // A fresh enough cache answers at once, without counting against the server's limit.
    const bool cached = haveFetched_ && cacheExpirationSeconds > 0.0 &&
                        now < info_.fetchTime.AddSeconds(cacheExpirationSeconds);
    // The server decides when it answers, so a script can set its answer after the request.
    PostToMainThread(cached ? 0.0f : latency, [alive = std::weak_ptr<int>(alive_), this, cached,
                                               done = std::move(continuation)] {
        if (alive.expired()) return;
        const DateTime at = Now();
        // Keeps a sliding one-hour window: with a limit of 5, a sixth server fetch is throttled
        // until the oldest entry is a full 3600 seconds old.
        std::erase_if(serverFetches_, [&](DateTime t) { return t.AddSeconds(3600.0) <= at; });
        const bool throttled =
            !cached && (throttleNext || static_cast<int>(serverFetches_.size()) >= fetchesPerHour);
        const bool failed = !cached && !throttled && failNext;
        // Failed fetches count towards the limit too; cached and throttled ones do not.
        if (!cached && !throttled) serverFetches_.push_back(at);
        throttleNext = false;
        // A throttled answer leaves a pending failure in place for a later fetch.
        if (!throttled) failNext = false;
        TaskState state = TaskState::Completed;
        if (throttled || failed) {
            info_.lastFetchStatus = FetchStatus::Failure;
            info_.lastFetchFailureReason =
                throttled ? FailureReason::Throttled : FailureReason::Error;
            if (throttled) info_.throttledEndTime = at.AddSeconds(throttleSeconds);
            state = TaskState::Faulted;
        } else {
            info_.lastFetchStatus = FetchStatus::Success;
            // A cached answer keeps the old fetch time, so repeated cached fetches do not prolong
            // the cache's life.
            if (!cached) {
                fetched_ = server;
                info_.fetchTime = at;
            }
            haveFetched_ = true;
        }
        TraceEvent("remote")
            .Str("action", "fetched")
            .Str("status", state == TaskState::Completed ? "success" : "failure")
            .Str("reason", throttled ? "throttled"
                           : failed  ? "error"
                                     : "");
        if (done) done(state);
    });
}

void SimulatedRemoteConfig::ActivateAsync() {
    PostToMainThread(0.0f, [alive = std::weak_ptr<int>(alive_), this] {
        // Tested when the step runs, so an activation does nothing unless some fetch has succeeded
        // by then.
        if (alive.expired() || !haveFetched_) return;
        // Replaces the whole map, so a key the server has dropped falls back to its default.
        active_ = fetched_;
        haveActive_ = true;
        TraceEvent("remote").Str("action", "activated");
    });
}

RemoteConfig::ConfigValue SimulatedRemoteConfig::GetValue(std::string_view key) const {
    if (haveActive_)
        if (const auto it = active_.find(key); it != active_.end()) return {it->second};
    if (const auto it = defaults_.find(key); it != defaults_.end()) return {it->second};
    return {};
}

}  // namespace platform
