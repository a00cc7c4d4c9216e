// The service settings loader on arbitrary text: every value it keeps has passed its form
// check, whatever the file held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/ServiceSettings.h"
#include "platform/services/ServiceIds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    const app::ServiceSettings s = app::ServiceSettings::LoadText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", problems);
    // The check functions answer with a string that is empty when the form is right, so an empty
    // result means accepted. An empty value passes without being checked, as a setting may be left
    // unset.
    auto kept = [](const std::string& v, std::string (*check)(std::string_view)) {
        return v.empty() || check(v).empty();
    };
    // Each kept value is paired with the check for its own form; the five ad unit ids share one. A
    // single mismatch traps, which the fuzzer records as a crash.
    if (!kept(s.applicationId, platform::CheckApplicationId) ||
        !kept(s.interstitialUnitId, platform::CheckAdUnitId) ||
        !kept(s.bannerUnitId, platform::CheckAdUnitId) ||
        !kept(s.appOpenUnitId, platform::CheckAdUnitId) ||
        !kept(s.rewardedUnitId, platform::CheckAdUnitId) ||
        !kept(s.nativeUnitId, platform::CheckAdUnitId) ||
        !kept(s.consentTestDeviceId, platform::CheckConsentTestDeviceId) ||
        !kept(s.pushAppId, platform::CheckUuid))
        __builtin_trap();
    return 0;
}
