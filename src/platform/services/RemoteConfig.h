// The remote configuration service as the app calls it: defaults, a fetch with a cache
// expiration, throttling, activation, fetch information and values with a text and a boolean
// view. `RemoteConfig` is the seam for a real binding; `SimulatedRemoteConfig` is a server the
// desktop and `sim` drive. Continuations run on the main thread in a later frame; setting
// defaults and activating complete asynchronously, in the next frame.
//
// Trace: "remote" {action}: defaults, fetch, fetched {status, reason}, activated.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WallClock.h"

namespace platform {

class RemoteConfig {
  public:
    enum class TaskState { Completed, Faulted, Cancelled };
    enum class FetchStatus { Success, Failure, Pending };
    enum class FailureReason { Invalid, Throttled, Error };
    struct FetchInfo {
        FetchStatus lastFetchStatus = FetchStatus::Pending;
        FailureReason lastFetchFailureReason = FailureReason::Invalid;
        DateTime throttledEndTime;
        DateTime fetchTime;
    };
    struct ConfigValue {
        std::string stringValue;  // "" for a key the service does not know
        // "true", "1", "yes", "y", "on" in any case read as true; anything else as false.
        bool BooleanValue() const;
    };
    struct Default {
        std::string key;
        std::string value;  // booleans as "true" / "false"
    };

    virtual ~RemoteConfig();
    static RemoteConfig* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    virtual void SetDefaultsAsync(std::vector<Default> defaults) = 0;
    // A cache younger than `cacheExpirationSeconds` answers without asking the server.
    virtual void FetchAsync(double cacheExpirationSeconds,
                            std::function<void(TaskState)> continuation) = 0;
    virtual void ActivateAsync() = 0;
    virtual FetchInfo Info() const = 0;
    virtual ConfigValue GetValue(std::string_view key) const = 0;

  protected:
    RemoteConfig() = default;

  private:
    static inline RemoteConfig* current_ = nullptr;
};

class SimulatedRemoteConfig final : public RemoteConfig {
  public:
    SimulatedRemoteConfig();
    ~SimulatedRemoteConfig() override;

    // The server side.
    std::map<std::string, std::string, std::less<>> server;
    float latency = 0.5f;
    bool failNext = false;      // the next fetch fails with an error
    bool throttleNext = false;  // the next fetch is throttled
    // More fetches than this within an hour are throttled, as the real service does.
    int fetchesPerHour = 5;
    double throttleSeconds = 3600.0;

    void SetDefaultsAsync(std::vector<Default> defaults) override;
    void FetchAsync(double cacheExpirationSeconds,
                    std::function<void(TaskState)> continuation) override;
    void ActivateAsync() override;
    FetchInfo Info() const override { return info_; }
    ConfigValue GetValue(std::string_view key) const override;

  private:
    DateTime Now() const;

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::map<std::string, std::string, std::less<>> defaults_;
    std::map<std::string, std::string, std::less<>> fetched_;
    std::map<std::string, std::string, std::less<>> active_;
    bool haveFetched_ = false;
    bool haveActive_ = false;
    std::vector<DateTime> serverFetches_;
    FetchInfo info_;
};

// The default date-time text: month/day/year and a 12-hour clock, "1/2/2026 3:04:05 PM".
std::string DefaultDateTimeText(DateTime when);

}  // namespace platform
