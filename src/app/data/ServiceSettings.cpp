/*
 * Fills ServiceSettings from a JSON object, judging each id on its own. LoadFile reads the text
 * and LoadText goes through the kFields table, finds each path with Lookup and stores the string
 * once the row's check accepts it. A bad or missing id leaves its member at the default and adds a
 * message naming the service that is off, while the other ids still load. Unknown keys are
 * reported last and do not change the result.
 */
#include "app/data/ServiceSettings.h"

#include "platform/core/JsonValue.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceIds.h"

namespace app {
using platform::JsonValue;

namespace {

using Check = std::string (*)(std::string_view);

// `out` is a pointer to the member that the row fills. `check` returns an empty string for an
// acceptable value and otherwise the complaint that goes into the message.
struct Field {
    const char* path;  // "adUnits.banner"
    const char* service;
    std::string ServiceSettings::*out;
    Check check;
    bool mayBeEmpty;
};

// A new row also needs its key in the comparisons at the end of LoadText, or a valid entry would
// be stored and still reported as unknown.
const Field kFields[] = {
    {"applicationId", "the store link", &ServiceSettings::applicationId,
     &platform::CheckApplicationId, false},
    {"adUnits.interstitial", "interstitial ads", &ServiceSettings::interstitialUnitId,
     &platform::CheckAdUnitId, false},
    {"adUnits.banner", "banner ads", &ServiceSettings::bannerUnitId, &platform::CheckAdUnitId,
     false},
    {"adUnits.appOpen", "app-open ads", &ServiceSettings::appOpenUnitId, &platform::CheckAdUnitId,
     false},
    {"adUnits.rewarded", "rewarded ads", &ServiceSettings::rewardedUnitId, &platform::CheckAdUnitId,
     false},
    {"adUnits.native", "native ads", &ServiceSettings::nativeUnitId, &platform::CheckAdUnitId,
     true},
    {"consentTestDeviceId", "consent testing", &ServiceSettings::consentTestDeviceId,
     &platform::CheckConsentTestDeviceId, false},
    {"pushAppId", "the push service", &ServiceSettings::pushAppId, &platform::CheckUuid, false},
};

std::string At(std::string_view file, const JsonValue& v) {
    return JsonValue::Place(file, v);
}

// The member named by a dotted path, or null; `parent` is the last object walked.
const JsonValue* Lookup(const JsonValue& root, std::string_view path, const JsonValue*& parent,
                        std::string& failedAt) {
    // For "adUnits.banner" the dot is at 7, so the first key is "adUnits" and start becomes 8; no
    // further dot is found and "banner" is the last key.
    const JsonValue* v = &root;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        // Without another dot the count is huge, and substr cuts it to the end of the path.
        const std::string_view key = path.substr(start, dot - start);
        if (!v->isObject()) {
            // Names the value that should have been an object: with start at 8 this is the first 7
            // characters, "adUnits".
            failedAt = std::string(path.substr(0, start == 0 ? 0 : start - 1));
            return nullptr;
        }
        parent = v;
        v = v->Find(key);
        // Leaves failedAt empty, which is how the caller tells a missing key from a value of the
        // wrong kind.
        if (!v) return nullptr;
        if (dot == std::string_view::npos) return v;
        start = dot + 1;
    }
}

}  // namespace

ServiceSettings ServiceSettings::LoadText(std::string_view text, std::string_view fileName,
                                          std::vector<std::string>& problems) {
    ServiceSettings out;
    JsonValue doc;
    std::string problem;
    if (!JsonValue::ParseObject(text, fileName, doc, problem)) {
        problems.push_back(problem +
                           "; turned off: ads, consent testing, the push service and the store "
                           "link");
        return out;
    }
    for (const Field& f : kFields) {
        const JsonValue* parent = nullptr;
        std::string notObject;
        const JsonValue* v = Lookup(doc, f.path, parent, notObject);
        const std::string off = std::string("; turned off: ") + f.service;
        if (!notObject.empty()) {
            // The table's paths have at most one dot, so the name is a top-level key and can be
            // found in the root again.
            problems.push_back(At(fileName, *doc.Find(notObject)) + notObject +
                               ": expected an object" + off);
            continue;
        }
        if (!v) {
            problems.push_back(std::string(fileName) + ": " + f.path + ": missing" + off);
            continue;
        }
        if (!v->isString()) {
            problems.push_back(At(fileName, *v) + f.path + ": expected a string, found " +
                               std::string(JsonValue::TypeName(v->type())) + off);
            continue;
        }
        // An empty id is a valid choice for such a row, so it is passed over with no message and
        // the member keeps its default.
        if (f.mayBeEmpty && v->string().empty()) continue;
        if (const std::string what = f.check(v->string()); !what.empty()) {
            problems.push_back(At(fileName, *v) + f.path + ": " + what + off);
            continue;
        }
        out.*f.out = v->string();
    }
    // A misspelt key would otherwise look like a missing one with no hint why.
    for (const auto& [key, value] : doc.members())
        if (key != "applicationId" && key != "adUnits" && key != "consentTestDeviceId" &&
            key != "pushAppId")
            problems.push_back(At(fileName, value) + platform::LogSafe(key) + ": unknown key");
    // The type test is needed because members are read next; an adUnits that is no object was
    // already reported by the table loop.
    if (const JsonValue* units = doc.Find("adUnits"); units && units->isObject())
        for (const auto& [key, value] : units->members())
            if (key != "interstitial" && key != "banner" && key != "appOpen" && key != "rewarded" &&
                key != "native")
                problems.push_back(At(fileName, value) + "adUnits." + platform::LogSafe(key) +
                                   ": unknown key");
    return out;
}

ServiceSettings ServiceSettings::LoadFile(const std::string& path) {
    std::vector<std::string> problems;
    ServiceSettings out;
    std::string text, problem;
    if (!JsonValue::ReadFile(path, text, problem))
        problems.push_back(path + ": " + problem +
                           "; turned off: ads, consent testing, the push service and the store "
                           "link");
    else
        out = LoadText(text, path, problems);
    for (const std::string& p : problems) platform::Log::Error(p);
    return out;
}

}  // namespace app
