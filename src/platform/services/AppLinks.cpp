#include "platform/services/AppLinks.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/services/ServiceIds.h"

namespace platform {

bool AppLinks::SetApplicationId(std::string_view id) {
    if (!CheckApplicationId(id).empty()) return false;
    applicationId_ = std::string(id);
    return true;
}

bool AppLinks::OpenURL(std::string_view url) {
    bool ok = false;
    for (const std::string_view scheme : {"market://", "https://", "http://"})
        ok = ok || (url.starts_with(scheme) && url.size() > scheme.size());
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) ok = false;
    // The store link is built from an identifier; one that is not well formed could add
    // query parameters or name nothing at all.
    static constexpr std::string_view kStoreDetails = "market://details?id=";
    if (ok && url.starts_with("market://"))
        ok = url.starts_with(kStoreDetails) &&
             CheckApplicationId(url.substr(kStoreDetails.size())).empty();
    if (!ok) {
        Log::Error("refused to open a malformed link");
        return false;
    }
    TraceEvent("link").Str("url", url);
    return true;
}

}  // namespace platform
