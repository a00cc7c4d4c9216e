// The app services as a person meets them on a first start, through the sim runner's trace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/JsonValue.h"
#include "platform/java/JavaBridge.h"
#include "sim/SimRunner.h"

namespace app {
using platform::JsonValue;

namespace {

// One trace line. The event name is copied out of the JSON because the predicates built by Ev test
// it first.
struct Record {
    std::string ev;
    JsonValue json;
    // A missing key and a value that is not a string both give "", so a predicate that looks for
    // some text simply fails to match such a record.
    std::string Str(std::string_view key) const {
        const JsonValue* v = json.Find(key);
        return v && v->isString() ? v->string() : "";
    }
};

class ServicesScenarioTest : public ::testing::Test {
  protected:
    // The Java bridge is shared by the whole process. TearDown puts back the one found here, so a
    // bridge set during a run does not leak into the next test.
    void SetUp() override { bridge_ = platform::JavaBridge::Current(); }
    void TearDown() override { platform::JavaBridge::SetCurrent(bridge_); }

    // Plays a script and replaces records_ with its trace. A path that starts with "/" is used as
    // it is, anything else is looked up in the scenario folder. Unlike records_, err_ is not
    // cleared between calls.
    int Run(const std::string& script, std::vector<std::string> extra) {
        std::vector<std::string> args{
            script.starts_with("/") ? script : std::string(WEAPONSIM_SCENARIO_DIR "/") + script};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out;
        const int code = SimRunner().Main(args, out, err_);
        std::istringstream in(out.str());
        records_.clear();
        for (std::string line; std::getline(in, line);) {
            Record r;
            JsonValue::ParseError error;
            // EXPECT rather than ASSERT: a bad line is reported, but the rest of the trace is
            // still collected for the checks that follow.
            EXPECT_TRUE(JsonValue::Parse(line, r.json, error)) << line;
            r.ev = r.Str("ev");
            records_.push_back(std::move(r));
        }
        return code;
    }
    std::size_t Count(const std::function<bool(const Record&)>& is) const {
        std::size_t n = 0;
        for (const Record& r : records_) n += is(r) ? 1 : 0;
        return n;
    }

    std::ostringstream err_;
    std::vector<Record> records_;
    platform::JavaBridge* bridge_ = nullptr;
};

// The lambda copies the pointers, not the text, so the strings must outlive the predicate;
// literals do. The comparison itself is by content, since Str returns a std::string.
auto Ev(const char* kind, const char* key, const char* value) {
    return [=](const Record& r) { return r.ev == kind && r.Str(key) == value; };
}

// The steps are matched as an ordered subsequence of the trace: other records may lie between
// them, but a step that comes too early does not count.
TEST_F(ServicesScenarioTest, AThaiColdStartAsksForConsentPermissionAndARating) {
    ASSERT_EQ(Run("thai_cold_start.sim", {"--lang", "th"}), 0) << err_.str();
    const struct {
        const char* what;
        std::function<bool(const Record&)> is;
    } steps[] = {
        {"the language", Ev("log", "msg", "Thai")},
        {"the permission asked", Ev("permission", "action", "request")},
        {"the app behind the dialog", Ev("app", "state", "pause")},
        {"the consent update", Ev("consent", "action", "update")},
        {"allowed", Ev("permission", "result", "granted")},
        {"back from the dialog", Ev("app", "state", "resume")},
        {"consent is required", Ev("consent", "status", "required")},
        {"the form", Ev("consent", "action", "show")},
        {"dismissed", Ev("consent", "action", "dismissed")},
        {"shown again", Ev("consent", "action", "show")},
        {"agreed", Ev("consent", "status", "obtained")},
        {"the push service", Ev("push", "action", "initialize")},
        {"Play in Thai", Ev("text", "text", "เล่น")},
        {"the main scene", Ev("scene", "name", "Main")},
        {"its labels in Thai", Ev("text", "text", "เลือกประเภทอาวุธ")},
        {"the third style choice", Ev("click", "object", "StyleRifle")},
        {"five stars", Ev("click", "object", "Star5")},
        {"reported", Ev("analytics", "name", "RateStar")},
        {"the store page", Ev("link", "url", "market://details?id=com.weaponsim.app")},
    };
    // Moves forward through the trace across all steps and is never reset, which is what enforces
    // the order.
    std::size_t at = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        while (at < records_.size() && !s.is(records_[at])) ++at;
        // Once a step is not found the cursor is at the end and every later step would fail too,
        // so the test stops at the first one.
        ASSERT_LT(at, records_.size()) << "missing or out of order";
        // Steps past the matched record so that it cannot serve twice: "the form" and "shown
        // again" use the same predicate and need two separate records.
        ++at;
    }
    // The return from the permission dialog offers no app-open ad: the one shown greets the
    // user when the bar completes, and only that one.
    EXPECT_EQ(Count(Ev("permission", "action", "request")), 1u);
    // Ev compares one field besides the event, and an ad has to match on both format and action,
    // hence the written-out predicate.
    EXPECT_EQ(Count([](const Record& r) {
                  return r.ev == "ad" && r.Str("format") == "app_open" && r.Str("action") == "show";
              }),
              1u);
    for (const Record& r : records_)
        if (r.ev == "ad" && r.Str("format") == "app_open" && r.Str("action") == "show") {
            // At the default step of 1/60 s, frame 480 is 8 seconds in. A record without "f"
            // counts as frame 0 and fails the check.
            const JsonValue* f = r.json.Find("f");
            EXPECT_GE(f ? f->number() : 0.0, 480.0) << "none on the return from the dialog";
        }
    EXPECT_EQ(Count(Ev("consent", "action", "show")), 2u);
    EXPECT_EQ(Count(Ev("consent", "action", "update")), 1u);
    EXPECT_EQ(Count(Ev("log", "level", "error")), 0u);
    EXPECT_EQ(Count(Ev("text", "text", "Choose a weapon style")), 1u)
        << "written by the builder, then replaced once by the Thai text";
}

TEST_F(ServicesScenarioTest, ScriptAnswersReachTheServicesAndEnglishIsTheDefault) {
    // The process id keeps test processes that run at the same time from sharing one script. The
    // path is absolute, so Run does not put the scenario folder in front.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("weaponsim_services_" + std::to_string(::getpid()) + ".sim"))
                                 .string();
    // The unnamed stream is destroyed at the end of this statement, so the script is flushed and
    // closed before Run opens it.
    std::ofstream(path) << "consent error\npermission denied\nwait 1.5\n";
    ASSERT_EQ(Run(path, {}), 0) << err_.str();
    std::filesystem::remove(path);
    EXPECT_EQ(Count(Ev("permission", "result", "denied")), 1u);
    EXPECT_EQ(Count(Ev("consent", "action", "update_failed")), 1u);
    // A failed update must end the consent flow: no form is loaded after it.
    EXPECT_EQ(Count(Ev("consent", "action", "load")), 0u);
    EXPECT_EQ(Count(Ev("log", "msg", "Error 1: the consent information could not be updated")), 1u);
    EXPECT_EQ(Count(Ev("log", "msg", "English")), 1u);
    // No --lang was given, so the Thai loading text must not turn up at all, not even before the
    // English one.
    EXPECT_EQ(Count(Ev("text", "text", "กำลังโหลด...")), 0u);
}

}  // namespace
}  // namespace app
