/*
 * Feeds traces, one JSON record per line, to TraceAccount::FromTrace and compares the whole text
 * it returns. The first trace covers weapons and feedback, the second ads and log lines, and the
 * third a single record with no newline after it. Comparing complete strings also fixes the order
 * of the lines and the wording of singular and plural.
 */
#include "sim/TraceAccount.h"

#include <gtest/gtest.h>

#include <sstream>

namespace app {
namespace {

TEST(TraceAccountTest, TellsWhatEachWeaponDidAndWhatTheAppSaid) {
    // The raw string needs its x delimiter, since the records contain a closing parenthesis
    // followed by a quote, as in "Kestrel AR(Clone)", which would end a plain raw string. The
    // second line is not JSON and must be skipped without stopping the reading.
    std::istringstream trace(R"x({"f":0,"t":0.000,"ev":"sim","dt":0.0166667}
not a record
{"f":20,"t":0.333,"ev":"sound","source":"Kestrel AR(Clone)","clip":"shot","pitch":1,"volume":1}
{"f":30,"t":0.500,"ev":"click","object":"FireModeBurst"}
{"f":31,"t":0.517,"ev":"sound","source":"Kestrel AR(Clone)","clip":"shot","pitch":1,"volume":1}
{"f":40,"t":0.667,"ev":"sound","source":"Kestrel AR(Clone)","clip":"shot","pitch":1,"volume":1}
{"f":41,"t":0.683,"ev":"vibrate","ms":40}
{"f":45,"t":0.750,"ev":"sound","source":"Canary","clip":"Am/bass","pitch":1,"volume":0,"track":"Topaz"}
{"f":50,"t":0.833,"ev":"sound","source":"Kestrel AR(Clone)","clip":"reload","pitch":1,"volume":1}
{"f":60,"t":1.000,"ev":"click","object":"FireModeAuto"}
{"f":70,"t":1.167,"ev":"log","level":"info","msg":"Plasma Gun prefab is missing."}
{"f":80,"t":1.333,"ev":"sound","source":"Vanta Blade(Clone)","clip":"charge_up","pitch":1,"volume":1}
{"f":90,"t":1.500,"ev":"sound","source":"Vanta Blade(Clone)","clip":"activation","pitch":1,"volume":1}
{"f":99,"t":1.650,"ev":"app","state":"quit"}
)x");
    EXPECT_EQ(TraceAccount::FromTrace(trace),
              "Played 1.6 s (99 frames, 2 clicks).\n"
              // Shots by the mode they were fired in: a run starts in Auto, a mode chosen and left
              // unused is not one the gun fired in.
              "  Kestrel AR: 3 shots (Auto 1, Burst 2), 1 reload\n"
              "  Vanta Blade: charged up 1 time, activated 1 time\n"
              "  Feedback: 1 vibration, torch switched 0 times, 0 camera shakes\n"
              "  Log info: Plasma Gun prefab is missing.\n");

    // The ad stack: shows by format and analytics events in one line; a long run of info
    // lines is only counted.
    std::string ads =
        "{\"f\":1,\"t\":0.017,\"ev\":\"ad\",\"format\":\"app_open\",\"action\":\"show\"}\n"
        "{\"f\":2,\"t\":0.033,\"ev\":\"ad\",\"format\":\"banner\",\"action\":\"request\"}\n"
        "{\"f\":3,\"t\":0.050,\"ev\":\"analytics\",\"name\":\"paid_ad_impression\"}\n";
    // Six info lines are reduced to a count, while the single one in the first trace was quoted in
    // full.
    for (int i = 0; i < 6; ++i)
        ads += "{\"f\":4,\"t\":0.067,\"ev\":\"log\",\"level\":\"info\",\"msg\":\"x\"}\n";
    ads += "{\"f\":5,\"t\":0.083,\"ev\":\"log\",\"level\":\"error\",\"msg\":\"bad\"}\n";
    // The banner record is a request and not a show, so it is missing from the ads line. With no
    // quit record at the end, the account says the run stopped early.
    std::istringstream adTrace(ads);
    EXPECT_EQ(TraceAccount::FromTrace(adTrace),
              "Played 0.1 s (5 frames, 0 clicks), stopped before the end.\n"
              "  Ads shown: app_open 1; 1 analytics event\n"
              "  Log error: bad\n"
              "  Log: 6 info lines (see the trace)\n");

    // Sections with nothing to tell are left out, so only the heading remains; 0.083 s rounds to
    // 0.1.
    std::istringstream cut(R"({"f":5,"t":0.083,"ev":"sim"})");
    EXPECT_EQ(TraceAccount::FromTrace(cut),
              "Played 0.1 s (5 frames, 0 clicks), stopped before the end.\n");
}

}  // namespace
}  // namespace app
