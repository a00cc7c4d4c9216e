/*
 * Keeps one instance alive across scenes, which registers the defaults, starts a fetch and
 * activates its result from the callback. The lookups are static and go straight to the current
 * service, so they need no instance; without a service they give an empty string or false.
 */
#include "services/NRemoteConfig.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace {

using platform::Log;
using platform::RemoteConfig;

platform::Ref<NRemoteConfig>& InstanceRef() {
    static platform::Ref<NRemoteConfig> instance;
    return instance;
}

}  // namespace

NRemoteConfig* NRemoteConfig::Instance() {
    return InstanceRef().Get();
}

void NRemoteConfig::Awake() {
    // A second copy destroys its own object and returns before registering or fetching, so the
    // first one stays in charge.
    if (Instance() && Instance() != this) {
        engine().Destroy(gameObject());
        return;
    }
    InstanceRef() = this;
    if (RemoteConfig* rc = RemoteConfig::Current()) rc->SetDefaultsAsync(defaults);
    FetchDataAsync();
    engine().DontDestroyOnLoad(gameObject());
}

void NRemoteConfig::FetchDataAsync() {
    Log::Info("Fetching data...");
    RemoteConfig* rc = RemoteConfig::Current();
    if (!rc) return;
    // A cache expiration of zero asks for fresh values.
    rc->FetchAsync(0.0, &NRemoteConfig::FetchComplete);
}

void NRemoteConfig::FetchComplete(RemoteConfig::TaskState state) {
    switch (state) {
        case RemoteConfig::TaskState::Cancelled:
            Log::Info("Fetch canceled.");
            break;
        case RemoteConfig::TaskState::Faulted:
            Log::Info("Fetch encountered an error.");
            break;
        case RemoteConfig::TaskState::Completed:
            Log::Info("Fetch completed successfully!");
            break;
    }
    // The task state above is only logged. What happens next depends on the status the service
    // reports, so a cancelled or faulted task passes through this switch too.
    RemoteConfig* rc = RemoteConfig::Current();
    if (!rc) return;
    const RemoteConfig::FetchInfo info = rc->Info();
    switch (info.lastFetchStatus) {
        case RemoteConfig::FetchStatus::Success:
            // Lookups read active values, so what was fetched has no effect on them before this
            // call.
            rc->ActivateAsync();
            Log::Info("Remote data loaded and ready (last fetch time " +
                      platform::DefaultDateTimeText(info.fetchTime) + ").");
            break;
        case RemoteConfig::FetchStatus::Failure:
            // A failure with a reason other than these two is passed over without a log line.
            if (info.lastFetchFailureReason == RemoteConfig::FailureReason::Throttled)
                Log::Info("Fetch throttled until " +
                          platform::DefaultDateTimeText(info.throttledEndTime));
            else if (info.lastFetchFailureReason == RemoteConfig::FailureReason::Error)
                Log::Info("Fetch failed for unknown reason");
            break;
        case RemoteConfig::FetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            break;
    }
}

std::string NRemoteConfig::GetValueString(std::string_view key) {
    const RemoteConfig* rc = RemoteConfig::Current();
    return rc ? rc->GetValue(key).stringValue : std::string();
}

bool NRemoteConfig::GetValueBool(std::string_view key) {
    const RemoteConfig* rc = RemoteConfig::Current();
    return rc && rc->GetValue(key).BooleanValue();
}
