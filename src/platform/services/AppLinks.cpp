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
    if (!ok) {
        Log::Error("refused to open a malformed link");
        return false;
    }
    TraceEvent("link").Str("url", url);
    return true;
}

}  // namespace platform
