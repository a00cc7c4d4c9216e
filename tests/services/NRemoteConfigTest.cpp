/*
 * Follows the remote configuration component from creation to the values in effect, then tests the
 * simulated service behind it, and finally the cloud event and analytic name components. The
 * component goes through its stages on separate steps: the in-app defaults apply first, then the
 * fetch reports its outcome, and then fetched values take effect. A failed or throttled fetch
 * leaves the defaults standing. NRemoteConfig keeps a single instance, so a test that needs a new
 * one destroys the old one first.
 */
#include "services/NRemoteConfig.h"

#include "ads/AdsFixture.h"
#include "services/NAnalytic.h"
#include "services/NCloudEvent.h"

namespace {

class NRemoteConfigTest : public AdsFixture {
  protected:
    NRemoteConfig& Config(const char* name = "NRemoteConfig") {
        return engine.CreateObject(name).AddComponent<NRemoteConfig>();
    }
    // Joins the three settings into one comparable text. An unset coin value is an empty string,
    // which is why the text before the defaults begins with a space.
    std::string Values() const {
        return NRemoteConfig::GetValueString("removeCoin") + " " +
               (NRemoteConfig::GetValueBool("openAdsSplash") ? "true" : "false") + " " +
               (NRemoteConfig::GetValueBool("interSplash") ? "true" : "false");
    }
};

TEST_F(NRemoteConfigTest, FetchOutcomesAndTheValuesInEffect) {
    // Each case returns the clock to this moment, because the expected log lines contain times of
    // day: noon for the last fetch and 1:00 PM, one hour on, for the end of throttling.
    const platform::DateTime start = engine.clock().UtcNow();
    const struct {
        const char* what;
        bool fail, throttle;
        const char* result;  // the log line about the fetch's status
        const char* values;  // after the fetch has settled
    } cases[] = {
        {"served", false, false,
         "Remote data loaded and ready (last fetch time 1/1/2026 12:00:00 PM).", "7 false true"},
        {"failed", true, false, "Fetch failed for unknown reason", "0 true false"},
        {"throttled", false, true, "Fetch throttled until 1/1/2026 1:00:00 PM", "0 true false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        static_cast<platform::ManualClock&>(engine.clock()).Set(start);
        // A new service for each case keeps fetched values and throttling from leaking into the
        // next one.
        platform::SimulatedRemoteConfig fresh;
        fresh.MakeCurrent();
        fresh.server = {{"removeCoin", "7"}, {"openAdsSplash", "false"}, {"interSplash", "1"}};
        // With no latency the fetch settles on the next step, so the checks below can name the
        // exact step for each stage.
        fresh.latency = 0.0f;
        fresh.failNext = c.fail;
        fresh.throttleNext = c.throttle;
        trace.Clear();
        NRemoteConfig& rc = Config();
        EXPECT_EQ(Values(), " false false") << "nothing before the defaults apply";
        Step(1);
        EXPECT_EQ(Values(), "0 true false") << "the in-app defaults";
        Step(1);
        EXPECT_TRUE(Logged(c.result));
        EXPECT_TRUE(Logged(c.fail || c.throttle ? "Fetch encountered an error."
                                                : "Fetch completed successfully!"));
        // The outcome is already logged one step earlier; this further step lets the served values
        // replace the defaults.
        Step(1);
        EXPECT_EQ(Values(), c.values);
        EXPECT_EQ(Logs().front(), "Fetching data...");
        EXPECT_EQ(trace.Count("remote", {{"action", "fetch"}}), 1u);
        // The component is a singleton. If it stayed alive, the next case's component would be
        // destroyed as a duplicate and would fetch nothing.
        engine.DestroyImmediate(rc.gameObject());
    }
}

TEST_F(NRemoteConfigTest, ASecondComponentIsDestroyedAndStartsNoFetch) {
    NRemoteConfig& first = Config();
    // The object gets its own name so that the search below can show it is gone while the first
    // remains the instance.
    Config("NRemoteConfig 2");
    Step(2);
    EXPECT_EQ(NRemoteConfig::Instance(), &first);
    EXPECT_EQ(engine.FindObject("NRemoteConfig 2"), nullptr);
    EXPECT_EQ(trace.Count("remote", {{"action", "fetch"}}), 1u);
    EXPECT_EQ(trace.Count("remote", {{"action", "defaults"}}), 1u);
}

TEST_F(NRemoteConfigTest, TheServiceCachesThrottlesAndReadsBooleans) {
    remote.latency = 0.0f;
    remote.fetchesPerHour = 2;
    std::vector<platform::RemoteConfig::TaskState> states;
    // The argument is how old, in seconds, a cached result may be. Zero asks the server, and the
    // step lets the callback record its state.
    auto fetch = [&](double cache) {
        remote.FetchAsync(cache, [&](platform::RemoteConfig::TaskState s) { states.push_back(s); });
        Step(1);
    };
    using S = platform::RemoteConfig::TaskState;
    // With a limit of two per hour, the first and third calls use up the allowance, the second is
    // answered from the cache, and the fourth is refused as throttled.
    fetch(0);
    fetch(600);  // from the cache: not counted against the limit
    fetch(0);
    fetch(0);  // the third server fetch within the hour
    EXPECT_EQ(states, (std::vector<S>{S::Completed, S::Completed, S::Completed, S::Faulted}));
    EXPECT_EQ(remote.Info().lastFetchFailureReason,
              platform::RemoteConfig::FailureReason::Throttled);
    Seconds(1.0f);
    // Moves the clock a full hour on, so the two counted fetches no longer weigh on the limit.
    static_cast<platform::ManualClock&>(engine.clock())
        .Set(engine.clock().UtcNow().AddSeconds(3600));
    fetch(0);
    EXPECT_EQ(states.back(), S::Completed) << "an hour later the limit is lifted";

    // Letter case does not matter, and a text that is not a known word, the empty one included,
    // reads as false rather than failing.
    for (const auto& [text, value] : std::vector<std::pair<std::string, bool>>{{"true", true},
                                                                               {"TRUE", true},
                                                                               {"1", true},
                                                                               {"yes", true},
                                                                               {"on", true},
                                                                               {"false", false},
                                                                               {"0", false},
                                                                               {"", false},
                                                                               {"maybe", false}})
        EXPECT_EQ(platform::RemoteConfig::ConfigValue{text}.BooleanValue(), value) << text;
}

TEST_F(NRemoteConfigTest, CloudEventsAndAnalyticNames) {
    auto& sender = engine.CreateObject("Events").AddComponent<NCloudEvent>();
    // The name serves both as the event's name and as the key of its parameter. The two calls
    // without a parameter, one on an instance and one static, send an empty object.
    NCloudEvent::SendEventCloudPara("RateStar", 4);
    sender.SendEventCloud("OpenSettings");
    NCloudEvent::SendEventCloudStatic("Quit");
    EXPECT_EQ(Events(), (std::vector<std::string>{"RateStar {\"RateStar\":4}", "OpenSettings {}",
                                                  "Quit {}"}));

    auto& named = engine.CreateObject("Fire").AddComponent<NAnalytic>();
    named.name = "scene name";
    // Only this component takes over its object's name, and it does so when it starts, so the
    // names are compared after a step.
    named.isUseObjectName = true;
    auto& kept = engine.CreateObject("Other").AddComponent<NAnalytic>();
    kept.name = "kept";
    Step(1);
    EXPECT_EQ(named.name, "Fire");
    EXPECT_EQ(kept.name, "kept");
}

}  // namespace
