/*
 * Checks how the service settings are read and how a bad value switches its service off. Most
 * tests start from one good JSON document and swap a piece of it through Replace. LoadText returns
 * the settings and adds one line per problem to a vector; a value that fails its check comes back
 * empty, which is what "turned off" means here. The last test calls the platform's id checks
 * directly.
 */
#include "app/data/ServiceSettings.h"

#include <gtest/gtest.h>

#include "platform/services/ServiceIds.h"

namespace app {
namespace {

// The layout matters: messages below quote positions in this text, such as 6:16 for the opening
// quote of the appOpen value. Adding a line or changing the indentation shifts them.
constexpr const char* kGood = R"({
  "applicationId": "com.weaponsim.app",
  "adUnits": {
    "interstitial": "ca-app-pub-1234567890123456/1234567890",
    "banner": "ca-app-pub-1234567890123456/2234567890",
    "appOpen": "ca-app-pub-1234567890123456/3234567890",
    "rewarded": "ca-app-pub-1234567890123456/4234567890",
    "native": ""
  },
  "consentTestDeviceId": "0123456789ABCDEF0123456789ABCDEF",
  "pushAppId": "0a1b2c3d-0000-4000-8000-00000000abcd"
})";

// `from` must occur in the text; otherwise std::string::replace throws std::out_of_range. The
// first match alone is changed, so callers pass enough of the surrounding text to hit the value
// they mean.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ServiceSettingsTest, AGoodFileGivesEveryValue) {
    std::vector<std::string> problems;
    const ServiceSettings s = ServiceSettings::LoadText(kGood, "services.json", problems);
    // The streamed front() is evaluated only when the expectation fails, and then the list has an
    // entry.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(s.applicationId, "com.weaponsim.app");
    EXPECT_EQ(s.interstitialUnitId, "ca-app-pub-1234567890123456/1234567890");
    EXPECT_EQ(s.appOpenUnitId, "ca-app-pub-1234567890123456/3234567890");
    // An empty unit id in the file is accepted without a problem being reported.
    EXPECT_EQ(s.nativeUnitId, "");
    EXPECT_EQ(s.consentTestDeviceId, "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(s.pushAppId, "0a1b2c3d-0000-4000-8000-00000000abcd");
}

TEST(ServiceSettingsTest, EachFaultIsReportedWithFileKeyAndWhatAndTurnsOnlyItsServiceOff) {
    // The replaced pieces are chosen to hit one value. For example,
    // "ca-app-pub-1234567890123456/2" matches the banner alone, because the other unit numbers
    // begin with 1, 3 and 4.
    const struct {
        const char* what;
        std::string text;
        std::string problem;
        // A pointer to member, so that the loop below can tell the one setting that must be empty
        // from those that must keep their values.
        std::string ServiceSettings::*off;  // null: every value off
    } cases[] = {
        {"unit number too short", Replace(kGood, "3234567890\"", "323456789\""),
         "services.json:6:16: adUnits.appOpen: unit number is not 10 digits; expected "
         "ca-app-pub-<16 digits>/<10 digits>; turned off: app-open ads",
         &ServiceSettings::appOpenUnitId},
        {"another network's prefix",
         Replace(kGood, "ca-app-pub-1234567890123456/2", "xx-1234567890123456/2"),
         "services.json:5:15: adUnits.banner: does not start with 'ca-app-pub-'; expected "
         "ca-app-pub-<16 digits>/<10 digits>; turned off: banner ads",
         &ServiceSettings::bannerUnitId},
        {"a query smuggled into an id",
         Replace(kGood, "1234567890\",\n    \"banner", "1234567890&x=1\",\n    \"banner"),
         "services.json:4:21: adUnits.interstitial: unit number is not 10 digits; expected "
         "ca-app-pub-<16 digits>/<10 digits>; turned off: interstitial ads",
         &ServiceSettings::interstitialUnitId},
        {"missing key",
         Replace(kGood, ",\n  \"pushAppId\": \"0a1b2c3d-0000-4000-8000-00000000abcd\"", ""),
         "services.json: pushAppId: missing; turned off: the push service",
         &ServiceSettings::pushAppId},
        {"lower-case device id", Replace(kGood, "ABCDEF0123456789ABCDEF", "abcdef0123456789ABCDEF"),
         "services.json:10:26: consentTestDeviceId: holds a character other than 0-9 and A-F; "
         "turned off: consent testing",
         &ServiceSettings::consentTestDeviceId},
        {"identifier with a slash", Replace(kGood, "com.weaponsim.app", "com.weaponsim/app"),
         "services.json:2:20: applicationId: name 'weaponsim/app' holds a character other than "
         "letters, digits and '_'; turned off: the store link",
         &ServiceSettings::applicationId},
        {"identifier with a control character",
         Replace(kGood, "com.weaponsim.app", "com.weap\\u000aon.app"),
         "services.json:2:20: applicationId: name 'weap\\x0aon' holds a character other than "
         "letters, digits and '_'; turned off: the store link",
         &ServiceSettings::applicationId},
        {"wrong type", Replace(kGood, "\"0a1b2c3d-0000-4000-8000-00000000abcd\"", "42"),
         "services.json:11:16: pushAppId: expected a string, found a number; turned off: the push "
         "service",
         &ServiceSettings::pushAppId},
        {"broken JSON", Replace(kGood, "\"native\": \"\"", "\"native\": \"\","),
         "services.json:9:3: trailing comma in object; "
         "turned off: ads, consent testing, the push service and the store link",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        const ServiceSettings s = ServiceSettings::LoadText(c.text, "services.json", problems);
        ASSERT_EQ(problems.size(), 1u) << problems.back();
        // One fault gives one line, even for broken JSON, where that line lists all the services
        // turned off.
        EXPECT_EQ(problems[0], c.problem);
        std::vector<std::string> problemsOfGood;
        // The unchanged document supplies the values that the unaffected settings are compared
        // with.
        const ServiceSettings good =
            ServiceSettings::LoadText(kGood, "services.json", problemsOfGood);
        // nativeUnitId is left out because it is empty in the good document too, so comparing it
        // would show nothing.
        for (auto field : {&ServiceSettings::applicationId, &ServiceSettings::interstitialUnitId,
                           &ServiceSettings::bannerUnitId, &ServiceSettings::appOpenUnitId,
                           &ServiceSettings::rewardedUnitId, &ServiceSettings::consentTestDeviceId,
                           &ServiceSettings::pushAppId}) {
            // A null `off` makes the first half true for every field, so after broken JSON all of
            // them must be empty.
            if (!c.off || field == c.off)
                EXPECT_EQ(s.*field, "");
            else
                EXPECT_EQ(s.*field, good.*field);
        }
    }
}

TEST(ServiceSettingsTest, AMisspeltKeyIsNamed) {
    std::vector<std::string> problems;
    ServiceSettings::LoadText(Replace(kGood, "\"pushAppId\"", "\"pushAppID\""), "s.json", problems);
    // A misspelt key gives two problems, in this order: the expected key is missing, with no
    // position to point at, and the key that was found is unknown, reported at its value.
    EXPECT_EQ(problems,
              (std::vector<std::string>{"s.json: pushAppId: missing; turned off: the push service",
                                        "s.json:11:16: pushAppID: unknown key"}));
    // Outside text stays on its one line.
    problems.clear();
    // The doubled backslash puts a JSON escape in the document, so the decoded key holds a real
    // line break. Printed raw, it would start a new line reading "[error] y"; the message must
    // show it as \x0a instead.
    ServiceSettings::LoadText(
        Replace(kGood, "\"native\": \"\"", "\"native\": \"\", \"x\\n[error] y\": \"\""), "s.json",
        problems);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"s.json:8:35: adUnits.x\\x0a[error] y: unknown key"}));
}

TEST(ServiceSettingsTest, IdForms) {
    const struct {
        // A check returns an empty string when the value is well formed and a description of the
        // fault otherwise.
        std::string (*check)(std::string_view);
        const char* value;
        bool ok;
    } cases[] = {
        {&platform::CheckAdUnitId, "ca-app-pub-1234567890123456/1234567890", true},
        {&platform::CheckAdUnitId, "ca-app-pub-1234567890123456~1234567890", false},
        {&platform::CheckAdUnitId, "ca-app-pub-123456789012345/1234567890", false},
        {&platform::CheckAdUnitId, "ca-app-pub-1234567890123456/1234567890/", false},
        {&platform::CheckAdUnitId, "", false},
        {&platform::CheckApplicationId, "com.weaponsim.app", true},
        {&platform::CheckApplicationId, "a.b_1", true},
        {&platform::CheckApplicationId, "weaponsim", false},
        {&platform::CheckApplicationId, "com..app", false},
        {&platform::CheckApplicationId, "com.1app", false},
        {&platform::CheckApplicationId, "com.app&id=x", false},
        {&platform::CheckConsentTestDeviceId, "0123456789ABCDEF0123456789ABCDEF", true},
        {&platform::CheckConsentTestDeviceId, "0123456789ABCDEF0123456789ABCDE", false},
        {&platform::CheckUuid, "0A1b2c3d-0000-4000-8000-00000000abcd", true},
        {&platform::CheckUuid, "0a1b2c3d00000-4000-8000-00000000abcd", false},
        {&platform::CheckUuid, "0a1b2c3d-0000-4000-8000-00000000abcg", false},
    };
    // The refused values sit close to good ones. An ad unit id fails with '~' in place of '/',
    // with 15 digits in place of 16, or with a trailing slash. An application id needs at least
    // two parts, none of them empty or starting with a digit. A UUID may mix upper and lower case,
    // but a digit where the first hyphen belongs is refused even though the length is still 36.
    for (const auto& c : cases) EXPECT_EQ(c.check(c.value).empty(), c.ok) << c.value;
}

}  // namespace
}  // namespace app
