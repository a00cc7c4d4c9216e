// The service settings file (data/services.json): the ad unit ids, the application identifier,
// the consent test device id and the push application id. Every value is checked for its
// form; one that is missing or malformed is logged with the file, the key and what is wrong,
// and stays empty here, which keeps that service off. A file that cannot be read or parsed
// keeps all of them off. The app starts either way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ServiceSettings {
    std::string applicationId;
    std::string interstitialUnitId;
    std::string bannerUnitId;
    std::string appOpenUnitId;
    std::string rewardedUnitId;
    std::string nativeUnitId;  // may be empty in the file: no native ads
    std::string consentTestDeviceId;
    std::string pushAppId;

    // Each problem is one line: "FILE:LINE:COL: key: what; turned off: <service>" or
    // "FILE: key: missing; turned off: <service>".
    static ServiceSettings LoadText(std::string_view text, std::string_view fileName,
                                    std::vector<std::string>& problems);
    // Logs each problem as an error line.
    static ServiceSettings LoadFile(const std::string& path);
};

}  // namespace app
