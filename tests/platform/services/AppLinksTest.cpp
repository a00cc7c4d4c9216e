/*
 * Checks what is let through to the outside: which links open, which application ids are accepted
 * and which ad unit ids lead to a load. Links and ids are judged by return values and by the
 * trace, where an opened link leaves a "link" record and a refused one an error. The ad test uses
 * the shared ads fixture and judges by the order in which the callbacks answer.
 */
#include "platform/services/AppLinks.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"

namespace platform {
namespace {

TEST(AppLinksTest, OnlyWellFormedLinksOfTheAppsSchemesOpen) {
    Trace trace;
    trace.Attach();
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"market://details?id=com.weaponsim.app", true},
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"market://", false},
        // A store link names one well-formed application and nothing else.
        {"market://details?id=", false},
        {"market://details?id=com.weaponsim.app&referrer=x", false},
        {"market://details?id=.app", false},
        {"file:///etc/passwd", false},
        {"intent://x#Intent;end", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AppLinks::OpenURL(c.url), c.opens) << c.url;
    // Three links open and ten are refused, so no case may leave both records or none.
    EXPECT_EQ(trace.Count("link"), 3u);
    EXPECT_EQ(trace.Count("log", {{"level", "error"}, {"msg", "refused to open a malformed link"}}),
              10u);
    trace.Detach();

    AppLinks::ClearApplicationId();  // an app started earlier in the process set one
    // A refused id isn't stored, not even its well-formed beginning. The id is shared by the whole
    // process, so it is cleared again at the end.
    EXPECT_FALSE(AppLinks::SetApplicationId("com.weaponsim.app&x=1"));
    EXPECT_EQ(AppLinks::applicationId(), "");
    EXPECT_TRUE(AppLinks::SetApplicationId("com.weaponsim.app"));
    EXPECT_EQ(AppLinks::applicationId(), "com.weaponsim.app");
    AppLinks::ClearApplicationId();
}

class SimulatedMobileAdsTest : public AdsFixture {};

TEST_F(SimulatedMobileAdsTest, AMalformedUnitIdNeverReachesTheNetwork) {
    std::vector<std::string> results;
    for (const char* id : {"ca-app-pub-1234567890123456/1111111111", "ca-app-pub-1/2", ""}) {
        ads.Load(MobileAds::Format::Interstitial, id, {},
                 [&](std::shared_ptr<FullScreenAd> ad, const AdError* e) {
                     // The error is read only when there is no ad.
                     results.push_back(ad ? "ad" : e->message);
                 });
    }
    // Steps just past the simulated latency. The good id is requested first yet answers last,
    // which shows that the refusals didn't wait.
    Seconds(ads.latency + 0.1f);
    EXPECT_EQ(results,
              (std::vector<std::string>{"Invalid ad unit id.", "Invalid ad unit id.", "ad"}))
        << "refused at once; the good one answers after the latency";
}

}  // namespace
}  // namespace platform
