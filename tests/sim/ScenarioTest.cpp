// The app as a person plays it, through the sim runner's trace: the real catalogue, the real
// main scene and the shipped scenario scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/art/SoundSynth.h"
#include "app/data/CatalogueLoader.h"
#include "platform/core/JsonValue.h"
#include "platform/core/Trace.h"
#include "platform/devices/AudioRoom.h"
#include "platform/java/JavaBridge.h"
#include "sim/SimRunner.h"
#include "weapons/GameManager.h"

namespace app {
using platform::JsonValue;

namespace {

namespace fs = std::filesystem;

// Multiplying a frame difference by this gives seconds: 9 frames are 0.15 s. Run leaves the frame
// time in the options at its default, so a change of that default must be repeated here.
constexpr double kDt = 1.0 / 60.0;  // the runner's default frame time

// One line of the trace. Run copies the keys "f" and "ev" out into `frame` and `ev` because nearly
// every check filters or orders by them; the whole object stays in `record` for the getters below.
struct Event {
    int frame = 0;
    std::string ev;
    JsonValue record;

    // A missing field and one of another type both read as "", so a comparison with a non-empty
    // text fails in either case instead of crashing.
    std::string Str(std::string_view key) const {
        const JsonValue* v = record.Find(key);
        return v && v->isString() ? v->string() : "";
    }
    // A missing or non-numeric field reads as 0.0, so an expected value of zero does not prove
    // that the field was there.
    double Num(std::string_view key) const {
        const JsonValue* v = record.Find(key);
        return v && v->isNumber() ? v->number() : 0.0;
    }
    // True needs a field that is present, boolean and set; a missing one reads as false.
    bool Bool(std::string_view key) const {
        const JsonValue* v = record.Find(key);
        return v && v->isBool() && v->boolean();
    }
};

// Plays a script through Run, which turns the trace into `events_`; the tests then pick events out
// with Where and compare their order, frames and fields. Expected numbers come from the test's own
// copy of the catalogue where they depend on a weapon. A test may call Run several times, and each
// call replaces the events of the one before.
class ScenarioTest : public ::testing::Test {
  protected:
    // gtest calls this before each test body, and a failed ASSERT here skips that body.
    void SetUp() override {
        // The switches are process-wide and outlive a run, as they outlive a scene.
        GameManager::isFlashEnabled = true;
        GameManager::isVibrationEnabled = true;
        // Screen flash starts off while the other two feedbacks start on. The menus test depends
        // on this: its first flashlight toast says OFF, but its first screen flash toast says ON.
        GameManager::isScreenFlashEnabled = false;
        GameManager::selectedFireMode = FireMode::Auto;
        GameManager::selectedWeaponStyle = WeaponStyle::Rifle;
        // Loaded apart from the app's own copy, so that expected capacities, rates and names
        // follow the data file and need no edit when it changes.
        ASSERT_TRUE(CatalogueLoader::LoadFile(CataloguePath(), catalogue_));
        // Taken before any run, since a run replaces the process's bridge; TearDown puts it back.
        bridge_ = platform::JavaBridge::Current();
    }

    // Plays one script to its end and returns the runner's exit code. Afterwards `events_` holds
    // the parsed trace and `err_` the messages. Pointers obtained from Where before the call must
    // not be used after it, because the events they point to are gone.
    int Run(const std::string& script,
            platform::SystemInfo::Language lang = platform::SystemInfo::Language::English) {
        SimRunner::Options options;
        options.script = script;
        options.lang = lang;
        // Both streams are emptied first; otherwise a second run in the same test would parse the
        // first run's trace again and search its old messages.
        out_.str("");
        err_.str("");
        const int code = SimRunner().Run(options, out_, err_);
        events_.clear();
        std::istringstream in(out_.str());
        // The trace is one JSON object per line, so each line is parsed by itself and file order
        // becomes event order.
        for (std::string line; std::getline(in, line);) {
            Event e;
            JsonValue::ParseError error;
            // An ASSERT cannot stand here: it returns without a value, which a function returning
            // int does not allow.
            EXPECT_TRUE(JsonValue::Parse(line, e.record, error)) << line << ": " << error.message;
            e.frame = static_cast<int>(e.Num("f"));
            e.ev = e.Str("ev");
            events_.push_back(std::move(e));
        }
        return code;
    }

    // The directory is a string literal from the build, joined to "/" at compile time; `name` is
    // the bare file name of a shipped script.
    std::string Scenario(const char* name) {
        return std::string(WEAPONSIM_SCENARIO_DIR "/") + name;
    }

    // Writes a script for the next Run and returns its path. The name depends on the process id
    // alone, so test processes running side by side do not collide, but a second call in the same
    // process overwrites the first script. Run one before writing the next.
    std::string WriteScript(const std::string& text) {
        const fs::path p = fs::temp_directory_path() /
                           ("weaponsim_scenario_" + std::to_string(::getpid()) + ".sim");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the runner opens it.
        std::ofstream(p, std::ios::binary) << text;
        written_.push_back(p);
        return p.string();
    }
    void TearDown() override {
        std::error_code ec;
        // The same path is listed once per WriteScript call, so later rounds may find the file
        // gone already. The overload with an error code reports such trouble without throwing out
        // of TearDown.
        for (const auto& p : written_) fs::remove(p, ec);
        // The app installs its own torch bridge for the process; later tests expect theirs.
        platform::JavaBridge::SetCurrent(bridge_);
    }

    // Events of one kind whose string fields match.
    std::vector<const Event*> Where(
        std::string_view ev,
        std::initializer_list<std::pair<const char*, const char*>> match = {}) const {
        // The result points into `events_` and keeps trace order, so index 0 is the earliest match
        // and the pointers last until the next Run.
        std::vector<const Event*> out;
        for (const Event& e : events_) {
            if (e.ev != ev) continue;
            bool ok = true;
            // All pairs must match; an empty list accepts each event of the kind. Values are
            // compared through Str, so a number or boolean field cannot be matched here and has to
            // be read from the result with Num or Bool.
            for (const auto& [k, v] : match) ok = ok && e.Str(k) == v;
            if (ok) out.push_back(&e);
        }
        return out;
    }

    Catalogue catalogue_;
    std::ostringstream out_;
    std::ostringstream err_;
    // The events of the latest Run, in trace order; the pointers Where returns lead into this
    // vector.
    std::vector<Event> events_;
    std::vector<fs::path> written_;
    // Not owned: just the bridge that was current before the test.
    platform::JavaBridge* bridge_ = nullptr;
};

TEST_F(ScenarioTest, RifleOnAutoFiresCountsDownReloadsAndFlashesTheTorch) {
    ASSERT_EQ(Run(Scenario("rifle_auto.sim")), 0) << err_.str();
    const Catalogue::Gun& gun = catalogue_.rifles.at(0);
    // The rate is in seconds and is rounded to whole frames: 0.1 s would give 6, and the spacing
    // check below would then expect shots 7 frames apart.
    const int pause = static_cast<int>(std::lround(gun.fireRate / kDt));
    // The reload lasts as long as its synthesised sound, so the expected time is taken from the
    // clip and not from a catalogue number.
    const float reload = SoundSynth::Reload(gun, Catalogue::Family::Rifle).length();

    const auto shots = Where("sound", {{"clip", "shot"}});
    const auto counter = Where("text", {{"object", "BulletInfo"}});
    // An ASSERT, because the checks below index past the first magazine. It asks for at least
    // three shots after the first magazine.
    ASSERT_GT(shots.size(), static_cast<std::size_t>(gun.capacity) + 2) << "past one reload";
    for (const Event* s : shots) EXPECT_EQ(s->Str("source"), gun.name + "(Clone)");

    // The counter: full when the gun is placed, one less per shot, then the reload.
    ASSERT_GE(counter.size(), static_cast<std::size_t>(gun.capacity) + 3);
    // With a capacity of 30, entries 0 to 29 read x30 down to x1, entry 30 is the reload text,
    // entry 31 is x30 again and entry 32 is x29. The counter does not pass through x0, as the shot
    // that empties the magazine writes the reload text instead.
    for (int i = 0; i < gun.capacity; ++i)
        EXPECT_EQ(counter[static_cast<std::size_t>(i)]->Str("text"),
                  "x" + std::to_string(gun.capacity - i))
            << i;
    const Event& empty = *counter[static_cast<std::size_t>(gun.capacity)];
    EXPECT_EQ(empty.Str("text"), "xReloading...");
    const Event& full = *counter[static_cast<std::size_t>(gun.capacity) + 1];
    EXPECT_EQ(full.Str("text"), "x" + std::to_string(gun.capacity));
    EXPECT_EQ(counter[static_cast<std::size_t>(gun.capacity) + 2]->Str("text"),
              "x" + std::to_string(gun.capacity - 1));

    // Within a magazine the gate reopens in the routine pass after `fireRate`, so the next
    // shot comes one frame later; the shot that empties it starts the reload at once.
    for (int i = 1; i < gun.capacity; ++i)
        EXPECT_EQ(shots[static_cast<std::size_t>(i)]->frame -
                      shots[static_cast<std::size_t>(i) - 1]->frame,
                  pause + 1)
            << "shot " << i;
    // Shots count from 0, so the one that empties the magazine has the index capacity - 1, and
    // index capacity is the first shot after the reload.
    const Event& last = *shots[static_cast<std::size_t>(gun.capacity) - 1];
    EXPECT_EQ(empty.frame, last.frame);
    const auto reloads = Where("sound", {{"clip", "reload"}});
    ASSERT_FALSE(reloads.empty());
    EXPECT_EQ(reloads[0]->frame, last.frame);
    // One frame of tolerance, since the reload can end only on a frame boundary; the 1e-6 absorbs
    // rounding in the product.
    EXPECT_NEAR((full.frame - empty.frame) * kDt, reload, kDt + 1e-6);
    EXPECT_EQ(shots[static_cast<std::size_t>(gun.capacity)]->frame, full.frame + 1);

    // Each shot lights the torch and its own delayed call puts it out 0.15 s later; the run
    // may end between the two.
    const auto torch = Where("torch");
    // Events alternate on and off, so n shots leave 2n events, or 2n - 1 if the run ends while the
    // torch is lit. Adding one before the integer division gives n both ways: 6 events and 5
    // events both mean 3 shots.
    EXPECT_EQ((torch.size() + 1) / 2, shots.size());
    // Even indexes are the "on" events, so the event at `i` belongs to shot i / 2. This pairing
    // holds only while each "off" comes before the next "on".
    for (std::size_t i = 0; i < torch.size(); i += 2) {
        EXPECT_TRUE(torch[i]->Bool("on"));
        EXPECT_EQ(torch[i]->frame, shots[i / 2]->frame);
        // The last "on" may have no partner, and reading the next entry would run past the end.
        if (i + 1 == torch.size()) break;
        EXPECT_FALSE(torch[i + 1]->Bool("on"));
        EXPECT_NEAR((torch[i + 1]->frame - torch[i]->frame) * kDt, 0.15, kDt + 1e-6) << i;
    }

    // The rest of a shot's feedback is wired to the model's own pieces.
    EXPECT_EQ(Where("shake", {{"preset", gun.shake.name.c_str()}}).size(), shots.size());
    EXPECT_EQ(Where("particle", {{"object", "MuzzleFlash(Clone)"}, {"action", "play"}}).size(),
              shots.size());
    const auto drops = Where("sound", {{"clip", "drop"}});
    ASSERT_FALSE(drops.empty());
    EXPECT_DOUBLE_EQ(drops[0]->Num("volume"), 0.075);
    EXPECT_FALSE(Where("sound", {{"clip", "refill"}}).empty());
}

// The script holds the saber once, so each stage is expected exactly once: charge-up with hum,
// activation, then charge-down at the release. Times are measured from the charge-up frame.
TEST_F(ScenarioTest, SaberHeldChargesHumsActivatesAndDrainsItsBattery) {
    ASSERT_EQ(Run(Scenario("saber_hold.sim")), 0) << err_.str();
    const Catalogue::Saber& saber = catalogue_.sabers.at(0);
    // Compared with the sound's source; the string must outlive the calls below, which receive
    // only its c_str().
    const std::string source = saber.name + "(Clone)";

    const auto chargeUp = Where("sound", {{"clip", "charge_up"}, {"source", source.c_str()}});
    const auto hum = Where("sound", {{"clip", "hum"}, {"source", source.c_str()}});
    const auto activation = Where("sound", {{"clip", "activation"}});
    const auto chargeDown = Where("sound", {{"clip", "charge_down"}});
    ASSERT_EQ(chargeUp.size(), 1u);
    ASSERT_EQ(hum.size(), 1u);
    ASSERT_EQ(activation.size(), 1u);
    ASSERT_EQ(chargeDown.size(), 1u);
    EXPECT_EQ(hum[0]->frame, chargeUp[0]->frame);
    EXPECT_TRUE(hum[0]->Bool("loop"));
    // Activation is timed from the start of the charge, with one frame of tolerance because it can
    // happen only on a frame boundary.
    EXPECT_NEAR((activation[0]->frame - chargeUp[0]->frame) * kDt, saber.activationTime,
                kDt + 1e-6);
    EXPECT_EQ(Where("particle", {{"object", "Sparks"}, {"action", "play"}}).size(), 1u);
    EXPECT_EQ(Where("shake", {{"preset", saber.activatedShake.name.c_str()}}).size(), 1u);
    EXPECT_EQ(Where("shake", {{"preset", saber.normalShake.name.c_str()}}).size(), 1u);

    // The bar falls by one part in the capacity per second held, and stays at release.
    const auto battery = Where("slider", {{"object", "Battery"}});
    ASSERT_GT(battery.size(), 2u);
    EXPECT_DOUBLE_EQ(battery.front()->Num("value"), 1.0);
    // Strictly less: a repeated value fails as well, so the slider may report only real drops.
    for (std::size_t i = 1; i < battery.size(); ++i)
        EXPECT_LT(battery[i]->Num("value"), battery[i - 1]->Num("value"));
    const double held = (chargeDown[0]->frame - chargeUp[0]->frame) * kDt;
    // A saber with a capacity of 10 that is held for 3 s should end at 1 - 3 / 10 = 0.7.
    EXPECT_NEAR(battery.back()->Num("value"), 1.0 - held / saber.batteryCapacity, 1e-3);
    // No slider event may come in the release frame or later, which shows that letting go neither
    // drains nor refills the battery.
    EXPECT_LT(battery.back()->frame, chargeDown[0]->frame);
}

// Style selection, weapon selection, dojo, settings, then the back key three times: every view
// change with its cue, the settings' toasts, and the back key closing the newest view first.
TEST_F(ScenarioTest, MenusOpenInTurnAndTheBackKeyClosesThemNewestFirst) {
    ASSERT_EQ(Run(Scenario("menus.sim")), 0) << err_.str();
    // Different kinds of event are flattened into one list of words, so that a single comparison
    // checks both what happened and in what order. The final "back" has no Hide after it, because
    // all three views are closed by then.
    std::vector<std::string> story;
    for (const Event& e : events_) {
        if (e.ev == "view")
            story.push_back(e.Str("command") + " " + e.Str("name"));
        else if (e.ev == "toast")
            story.push_back("toast " + e.Str("text"));
        else if (e.ev == "back")
            story.push_back("back");
        else if (e.ev == "sound" && (e.Str("clip") == "view" || e.Str("clip") == "click")) {
            const std::string cue = e.Str("clip") == "view" ? "cue" : "click";
            // A repeat is dropped only if it directly follows the same word. Clicks separated by a
            // toast therefore all stay in the story, while several cues in a row become one.
            if (story.empty() || story.back() != cue) story.push_back(cue);  // one per frame
        }
    }
    // A button's own work comes first, then its click is heard.
    EXPECT_EQ(story, (std::vector<std::string>{"Show WeaponSelection",
                                               "cue",
                                               "click",  // StyleRifle
                                               "Show Dojo",
                                               "cue",
                                               "click",  // the entry
                                               "Show Settings",
                                               "cue",
                                               "click",  // Settings
                                               "toast Flashlight Feedback OFF!",
                                               "click",  //
                                               "toast Flashlight Feedback ON!",
                                               "click",  //
                                               "toast Screen Flash ON!",
                                               "click",  //
                                               "back",
                                               "Hide Settings",
                                               "cue",
                                               "click",  //
                                               "back",
                                               "Hide Dojo",
                                               "cue",
                                               "click",  //
                                               "back",
                                               "Hide WeaponSelection",
                                               "cue",
                                               "click",  //
                                               "back"}));

    // The music: playing from the start, never stopped, faded by the dojo alone.
    const auto music = Where("sound", {{"clip", "music"}});
    // One start in the whole run: opening and closing views must not start the music again.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0]->Bool("loop"));
    EXPECT_TRUE(Where("sound_stop", {{"source", "Music"}}).empty());
}

TEST_F(ScenarioTest, MenuCommandsReportWhatTheyCannotDo) {
    // Every script starts on the loading screen; these three lines open the main scene.
    const std::string toMain = "wait 8.1\nclick Play\nframes 1\n";
    // Each case runs a script of its own and states the exit code and the message it must leave. A
    // refused command ends in code 1.
    struct Case {
        const char* what;
        std::string script;
        int code;
        const char* error;  // in stderr; empty: none
    };
    const Case cases[] = {
        {"sci-fi list leaves out the gun without a model",
         toMain + "click StyleScifi\nwait 0.3\npick 4\n", 0, ""},
        {"past the end of the list", toMain + "click StyleScifi\nwait 0.3\npick 5\n", 1,
         ":6: 'pick' failed: no entry 5 in the pick list (5 entries)"},
        {"a tap while the list slides in", toMain + "click StyleScifi\npick 0\n", 1,
         ":5: 'pick' failed: the blocker catches taps while a view moves; wait for it"},
        {"nothing picked before a style", toMain + "pick 0\n", 1,
         ":4: 'pick' failed: no entry 0 in the pick list (0 entries)"},
        {"unknown button", toMain + "click StyleLaser\n", 1,
         ":4: 'click' failed: no active button named StyleLaser"},
        {"a dojo not yet shown", toMain + "click FireModeBurst\n", 1,
         ":4: 'click' failed: no active button named FireModeBurst"},
        {"button of the inactive dojo",
         toMain + "click StyleRifle\nwait 0.3\npick 0\nwait 0.3\nclick FireModeBurst\nclick "
                  "StyleSaber\nwait 0.3\nclick FireModeAuto\n",
         1, ":11: 'click' failed: no active button named FireModeAuto"},
        {"colour with a weapon in hand",
         toMain + "click StyleSaber\nwait 0.3\npick 2\ncolor 1 0 0\nframes 40\n", 0, ""},
        {"the main scene's buttons before Play", "click StyleRifle\n", 1,
         ":1: 'click' failed: no active button named StyleRifle"},
        {"Play before the bar is full", "wait 7.9\nclick Play\n", 1,
         ":2: 'click' failed: no active button named Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chosen style is process-wide, so one case's choice would otherwise carry over into
        // the next.
        GameManager::selectedWeaponStyle = WeaponStyle::Rifle;
        // The path is kept because a message starts with it: the expected text is path, line, then
        // reason.
        const std::string script = WriteScript(c.script);
        EXPECT_EQ(Run(script), c.code);
        // Tests the first character: an empty text means the error stream must be empty, not
        // merely lack some message.
        if (*c.error)
            EXPECT_NE(err_.str().find(script + c.error), std::string::npos) << err_.str();
        else
            EXPECT_EQ(err_.str(), "");
    }

    // The rebuilt sci-fi list logs the one record that has no model.
    Run(WriteScript(toMain + "click StyleScifi\n"));
    EXPECT_EQ(Where("log", {{"msg", "Plasma Gun prefab is missing."}}).size(), 1u);
}

TEST_F(ScenarioTest, ColdStartShowsTheLoadingScreenAndTheStartUpAdsInOrder) {
    ASSERT_EQ(Run(Scenario("cold_start.sim")), 0) << err_.str();
    // Each step of the start, in trace order: what happened, and where it must be.
    struct Step {
        const char* what;
        // Tells whether an event is this step; the search below takes the first one that fits
        // after the previous step.
        std::function<bool(const Event&)> is;
        int frame;  // -1: any
    };
    // Builds a matcher for one ad format and action. The inner lambda copies the two pointers,
    // which stay valid because string literals are passed.
    auto ad = [](const char* format, const char* action) {
        return [=](const Event& e) {
            return e.ev == "ad" && e.Str("format") == format && e.Str("action") == action;
        };
    };
    auto ev = [](const char* kind, const char* key, const char* value) {
        return [=](const Event& e) { return e.ev == kind && e.Str(key) == value; };
    };
    // Frames are seconds times 60: the first load at 1 s is frame 60, and the SDK 2 s later is
    // frame 180. The bar's 8 s make 480 frames, plus one. Steps marked -1 are checked for their
    // order alone.
    const Step steps[] = {
        {"the loading screen", ev("scene", "name", "Loading"), 0},
        {"the one fetch", ev("remote", "action", "fetch"), 0},
        {"app-open load a second after start", ad("app_open", "request"), 60},
        {"the SDK two seconds later", ad("sdk", "init"), 180},
        {"the first interstitial from its completion", ad("interstitial", "request"), -1},
        {"the app-open ad as the 8 s bar completes", ad("app_open", "show"), 1 + 480},
        {"closed by the user", ad("app_open", "closed"), -1},
        {"Play", ev("click", "object", "Play"), -1},
        {"the main scene", ev("scene", "name", "Main"), -1},
        {"the first style choice", ev("click", "object", "StyleSaber"), -1},
        {"the third", ev("click", "object", "StyleRifle"), -1},
        {"its interstitial", ad("interstitial", "show"), -1},
        {"the paid marker", ev("analytics", "name", "pelvax_inter_click"), -1},
        {"the revenue", ev("analytics", "name", "paid_ad_impression"), -1},
        {"closed by the user", ad("interstitial", "closed"), -1},
        {"background", ev("app", "state", "pause"), -1},
        {"back", ev("app", "state", "resume"), -1},
        {"the app-open ad on the return", ad("app_open", "show"), -1},
    };
    // A cursor that moves only forward. Events not listed are skipped over, but a step that
    // happened before its predecessor is not found, so the search also checks the order.
    std::size_t at = 0;
    int resumeFrame = -1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        while (at < events_.size() && !s.is(events_[at])) ++at;
        // Must stop the test: the lines below read the event at this index, which would lie past
        // the end.
        ASSERT_LT(at, events_.size()) << "missing or out of order";
        if (s.frame >= 0) {
            EXPECT_EQ(events_[at].frame, s.frame);
        }
        // Steps are recognised by their label, so the two texts compared here must stay equal to
        // those in the table. Without the first match `resumeFrame` stays -1 and the later
        // comparison fails.
        if (std::string(s.what) == "back") resumeFrame = events_[at].frame;
        if (std::string(s.what) == "the app-open ad on the return") {
            EXPECT_EQ(events_[at].frame, resumeFrame);
        }
        // Moves past the event just matched, so that one event cannot satisfy two steps.
        ++at;
    }
    // Two style choices show nothing; only the third does. Play shows none (interSplash false).
    EXPECT_EQ(Where("ad", {{"format", "interstitial"}, {"action", "show"}}).size(), 1u);
    // One as the loading bar completes and one on the return from the background.
    EXPECT_EQ(Where("ad", {{"format", "app_open"}, {"action", "show"}}).size(), 2u);
    EXPECT_EQ(Where("ad", {{"format", "banner"}, {"action", "request"}}).size(), 1u)
        << "the main scene asks for the banner";
    EXPECT_TRUE(Where("log", {{"level", "error"}}).empty());

    // With "openAdsSplash" false the bar's completion offers nothing.
    ASSERT_EQ(Run(WriteScript("remote openAdsSplash false\nwait 9\n")), 0) << err_.str();
    EXPECT_TRUE(Where("ad", {{"format", "app_open"}, {"action", "show"}}).empty());
    // The log line is checked too, because a missing "show" event alone could also mean that no ad
    // was ready.
    EXPECT_TRUE(Where("log", {{"msg", "App Open ShowAdIfAvailable"}}).empty());
}

// The later loads answer while the first ad shows: it stays until it closes, and the second
// return shows one of theirs (the first ad used to vanish, leaving "showing" set for good).
TEST_F(ScenarioTest, ASlowNetworkStillShowsAnAppOpenAdOnEachReturn) {
    ASSERT_EQ(Run(Scenario("slow_ads.sim")), 0) << err_.str();
    const auto shows = Where("ad", {{"format", "app_open"}, {"action", "show"}});
    const auto resumes = Where("app", {{"state", "resume"}});
    ASSERT_EQ(shows.size(), 2u);
    // Guards the index two below: the size is unsigned, and subtracting 2 from a smaller one would
    // wrap around.
    ASSERT_GE(resumes.size(), 2u);
    // The two shows belong to the last two returns; any earlier return is allowed to show nothing.
    EXPECT_EQ(shows[0]->frame, resumes[resumes.size() - 2]->frame);
    EXPECT_EQ(shows[1]->frame, resumes.back()->frame);
    const auto loaded = Where("ad", {{"format", "app_open"}, {"action", "loaded"}});
    const auto closed = Where("ad", {{"format", "app_open"}, {"action", "closed"}});
    ASSERT_EQ(loaded.size(), 3u);
    // Only the first ad is closed within the script; the second is still up when it ends.
    ASSERT_EQ(closed.size(), 1u);
    // Together the three comparisons fix the order: first show, last load, first close, second
    // show. The middle one is the point of the test, as a load arriving late must not replace the
    // ad on screen.
    EXPECT_LT(shows[0]->frame, loaded.back()->frame);
    EXPECT_LT(loaded.back()->frame, closed[0]->frame) << "the first ad outlived the late loads";
    EXPECT_LT(closed[0]->frame, shows[1]->frame);
    EXPECT_EQ(Where("log", {{"msg", "Closed app open appOpenAd"}}).size(), 1u);
}

// The permission request in frame 1 holds the app-open ad off for one second of the framework's
// clock, which first ticks in frame 2: its 61st step, in frame 63, lets go.
TEST_F(ScenarioTest, ThePermissionRequestHoldsTheAppOpenAdOffForAFullSecond) {
    // Two runs one frame apart bracket the moment of release: after 62 frames the return still
    // finds the hold, after 63 it does not.
    for (const auto& [frames, held] : {std::pair{62, true}, std::pair{63, false}}) {
        SCOPED_TRACE(frames);
        ASSERT_EQ(Run(WriteScript("frames " + std::to_string(frames) + "\npause\nresume\n")), 0)
            << err_.str();
        // The pause and resume make the app log its flag once, and that line is read here in place
        // of the private state.
        EXPECT_EQ(Where("log", {{"msg", held ? "isInterShow True" : "isInterShow False"}}).size(),
                  1u);
    }
}

// The popup is opened twice and closed once by each route. The back key hides the view with no
// animator event, while the popup's own button plays the Hide state first. Each opening asks for a
// banner before the view shows.
TEST_F(ScenarioTest, ThePopupAsksForTheBannerAndTheBackKeyClosesIt) {
    ASSERT_EQ(Run(WriteScript("wait 8.1\nclick AdClose\nclick Play\nwait 1\nclick InfoButton\n"
                              "wait 0.5\nback\nwait 0.5\nclick InfoButton\nwait 0.5\n"
                              "click InfoClose\nwait 0.5\n")),
              0)
        << err_.str();
    // Only events of the popup, banner requests and back presses are collected, so other views and
    // ads cannot disturb the comparison.
    std::vector<std::string> story;
    for (const Event& e : events_) {
        if (e.ev == "view" && e.Str("name") == "Info")
            story.push_back(e.Str("command"));
        else if (e.ev == "animator" && e.Str("object") == "InfoPopup")
            story.push_back("animator " + e.Str("state"));
        else if (e.ev == "ad" && e.Str("format") == "banner" && e.Str("action") == "request")
            story.push_back("banner");
        else if (e.ev == "back")
            story.push_back("back");
    }
    EXPECT_EQ(story,
              (std::vector<std::string>{"banner",  // the main scene's own request
                                        "banner", "Show", "animator Show", "back", "Hide", "banner",
                                        "Show", "animator Show", "animator Hide", "Hide"}));
    // Every pulse of the buttons ends at rest.
    EXPECT_EQ(Where("log", {{"msg", "Click2"}}).size(), 4u) << "Play, InfoButton twice, OK";
}

// A Thai phone sees the dojo's words in Thai, the shake hint among them (it is shown only
// while the fire button is held in the shake mode).
TEST_F(ScenarioTest, InThaiTheDojoAndItsShakeHintSpeakThai) {
    ASSERT_EQ(Run(WriteScript("ads fill off\nwait 8.1\nclick Play\nframes 1\nclick StyleRifle\n"
                              "wait 0.3\npick 0\nwait 0.3\nclick FireModeShake\nhold Shoot\n"
                              "wait 0.5\n"),
                  platform::SystemInfo::Language::Thai),
              0)
        << err_.str();
    std::map<std::string, std::string> shown;  // the last text of each label
    for (const Event& e : events_)
        if (e.ev == "text") shown[e.Str("object")] = e.Str("text");
    for (const char* object : {"ShakeGesture", "FireModeShake", "ShootButton", "Background1"}) {
        SCOPED_TRACE(object);
        // Indexing the map adds an empty text for a label that was never written, and the next
        // line turns that into a failure.
        const std::string& text = shown[object];
        ASSERT_FALSE(text.empty());
        // Thai letters take three bytes in UTF-8, the first being 0xE0, while English letters lie
        // below 0x80. The cast matters where char is signed, since 0xE0 would then read as -32 and
        // fail the comparison. Only the first byte of the text is looked at.
        EXPECT_GE(static_cast<unsigned char>(text[0]), 0xE0) << text << " is not in Thai";
    }
}

TEST_F(ScenarioTest, ABadServiceSettingsFileTurnsOnlyItsServicesOff) {
    // A private data directory per process, holding good copies of the catalogue and remote
    // defaults, so that the services file is the one thing wrong in it.
    const fs::path dir =
        fs::temp_directory_path() / ("weaponsim_bad_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Copied before the environment variable is redirected, while the path still leads to the real
    // data. Overwriting lets a directory left by an earlier run be used again.
    fs::copy_file(CataloguePath(), dir / "catalogue.json", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(CataloguePath()).parent_path() / "remote_defaults.json",
                  dir / "remote_defaults.json", fs::copy_options::overwrite_existing);
    const std::string file = (dir / "services.json").string();
    const char* before = std::getenv("WEAPONSIM_DATA_DIR");
    // A copy, because changing the variable may invalidate the text getenv returned. `before` is
    // used afterwards only to tell an unset variable from an empty one, so that the end of the
    // test can restore either.
    const std::string saved = before ? before : "";
    ::setenv("WEAPONSIM_DATA_DIR", dir.c_str(), 1);

    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> errors;  // after the file name
        std::vector<const char*> off;     // ad formats never requested
    } cases[] = {
        {"wrong id forms and a missing key",
         R"({"applicationId": "com.weaponsim.app",
  "adUnits": {"interstitial": "ca-app-pub-123/456", "banner": "ca-app-pub-1234567890123456/2234567890",
              "appOpen": "pub-1234567890123456/3234567890", "rewarded": "ca-app-pub-1234567890123456/4234567890"},
  "consentTestDeviceId": "0123456789ABCDEF0123456789ABCDEF"})",
         {":2:31: adUnits.interstitial: publisher number is not 16 digits; expected "
          "ca-app-pub-<16 digits>/<10 digits>; turned off: interstitial ads",
          ":3:26: adUnits.appOpen: does not start with 'ca-app-pub-'; expected "
          "ca-app-pub-<16 digits>/<10 digits>; turned off: app-open ads",
          ": adUnits.native: missing; turned off: native ads",
          ": pushAppId: missing; turned off: the push service"},
         {"interstitial", "app_open"}},
        {"broken JSON",
         "{\"applicationId\": \"com.weaponsim.app\",,}",
         {":1:39: unexpected ','; expected string literal; turned off: ads, consent testing, the "
          "push service and the store "
          "link"},
         {"interstitial", "app_open", "banner"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the previous case's text, and the unnamed stream closes the file before the run
        // reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        // The shipped script expects an app-open ad and clicks it away. With that format off the
        // button does not exist, so here a failed run is the correct result.
        ASSERT_EQ(Run(Scenario("cold_start.sim")), 1) << "no ad to close";
        EXPECT_NE(err_.str().find("'click' failed: no active button named AdClose"),
                  std::string::npos)
            << err_.str();
        std::vector<std::string> errors;
        // Only errors that begin with the settings file's path count. The path is cut off, since
        // it changes with the process, and the rest must match in number, order and wording.
        for (const Event* e : Where("log", {{"level", "error"}}))
            if (e->Str("msg").starts_with(file))
                errors.push_back(e->Str("msg").substr(file.size()));
        EXPECT_EQ(errors, c.errors);
        // Looks for events of any action, so a format that is off may not even send a request.
        for (const char* format : c.off)
            EXPECT_TRUE(Where("ad", {{"format", format}}).empty()) << format;

        // The app otherwise works: the main scene opens and the weapons fire.
        ASSERT_EQ(Run(WriteScript("wait 8.1\nclick Play\nframes 1\nclick StyleRifle\nwait 0.3\n"
                                  "pick 0\ntap Shoot\nframes 2\n")),
                  0)
            << err_.str();
        EXPECT_EQ(Where("scene", {{"name", "Main"}}).size(), 1u);
        // A single tap must give a single shot, even though the services are off.
        EXPECT_EQ(Where("sound", {{"clip", "shot"}}).size(), 1u);
    }

    if (before)
        ::setenv("WEAPONSIM_DATA_DIR", saved.c_str(), 1);
    else
        ::unsetenv("WEAPONSIM_DATA_DIR");
    // Removed after the variable has been restored, so that it does not point to a deleted
    // directory.
    fs::remove_all(dir);
}

// Works with an engine of its own instead of Run, because the subject is the registration's result
// and not a script. `events_` therefore stays empty and the errors are read from a local trace.
TEST_F(ScenarioTest, ABrokenCatalogueKeepsTheAppFromStarting) {
    const fs::path dir =
        fs::temp_directory_path() / ("weaponsim_broken_data_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Valid JSON with two of the weapon lists, so the failure must come from the missing "scifi"
    // field and not from the parser.
    std::ofstream(dir / "catalogue.json") << "{\"rifles\": [], \"sabers\": []}";
    const char* before = std::getenv("WEAPONSIM_DATA_DIR");
    const std::string saved = before ? before : "";
    ::setenv("WEAPONSIM_DATA_DIR", dir.c_str(), 1);

    platform::Trace trace;
    // Attached before the engine exists, so that errors logged during registration are recorded.
    trace.Attach();
    // Starts as true, so the final check passes only if registration itself reported failure.
    bool started = true;
    {
        // The inner scope ends the engine's life before the trace is detached and the data
        // directory deleted.
        platform::Engine engine;
        started = RegisterApp(engine);
        // A failed registration must also leave the main scene unavailable, not just return false.
        EXPECT_FALSE(engine.LoadSceneNow("Main")) << "no scene from half a catalogue";
    }
    trace.Detach();
    if (before)
        ::setenv("WEAPONSIM_DATA_DIR", saved.c_str(), 1);
    else
        ::unsetenv("WEAPONSIM_DATA_DIR");
    fs::remove_all(dir);

    EXPECT_FALSE(started);
    const auto errors = trace.Select("log", {{"level", "error"}});
    ASSERT_FALSE(errors.empty());
    // The message names the full path and the field, so whoever edits the data can find the
    // mistake from the log alone.
    EXPECT_EQ(errors[0]->Str("msg"), (dir / "catalogue.json").string() + ": missing field 'scifi'");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Adds nothing to the fixture; it gives the audio tests a suite name of their own, by which they
// can be filtered.
class AudioScenarioTest : public ScenarioTest {};

TEST_F(AudioScenarioTest, TheSwitchesStoreTheirKeysAndCloseAndOpenTheBuses) {
    ASSERT_EQ(Run(Scenario("audio_toggles.sim")), 0) << err_.str();
    // Bus changes and stored keys go into one list, so that their order relative to each other is
    // checked too.
    std::vector<std::string> story;
    for (const Event& e : events_) {
        if (e.ev == "bus")
            story.push_back(e.Str("bus") + (e.Bool("on") ? " on" : " off"));
        else if (e.ev == "prefs" && (e.Str("key") == "tMusic" || e.Str("key") == "tSound"))
            story.push_back(e.Str("key") + "=" + std::to_string(static_cast<int>(e.Num("value"))));
    }
    // The music bus changes before its key is stored, whereas the sound key is written both before
    // and after the effects bus changes. Reordering these steps in the app breaks this comparison.
    EXPECT_EQ(story, (std::vector<std::string>{
                         // the switches start when the settings open
                         "tMusic=1", "tSound=1", "tSound=1",
                         // off
                         "music off", "tMusic=0", "tSound=0", "effects off", "tSound=0",
                         // on
                         "music on", "tMusic=1", "tSound=1", "effects on", "tSound=1"}));

    // The director's bars, one clip a layer, each on its track.
    std::set<std::string> tracks;
    // A set, because a layer may sound many times while only the tracks used matter. A sound
    // without a track would add an empty name and fail the comparison.
    for (const Event* e : Where("sound", {{"source", "Canary"}})) tracks.insert(e->Str("track"));
    EXPECT_EQ(tracks,
              (std::set<std::string>{"Ruby", "Topaz", "Emerald", "Sapphire", "Ivory", "Obsidian"}));
}

// Both switches are stored as 0 before the main scene opens, so the buses must close without
// anyone touching the settings.
TEST_F(AudioScenarioTest, StoredSwitchesHoldFromTheStartOfTheMainScene) {
    ASSERT_EQ(Run(WriteScript("prefs set tMusic int 0\nprefs set tSound int 0\nwait 8.1\n"
                              "click Play\nframes 3\n")),
              0)
        << err_.str();
    // The count comes first because the loop below would pass on an empty list. Two events are
    // expected, one for each bus.
    EXPECT_EQ(Where("bus").size(), 2u);
    for (const Event* e : Where("bus")) EXPECT_FALSE(e->Bool("on"));
}

// The effects are heard in the room the dojo's backdrop shows, and dry outside the dojos.
TEST_F(ScenarioTest, TheDojosBackdropSetsTheRoomTheEffectsAreHeardIn) {
    using platform::AudioRoom;
    const std::string toMain = "wait 8.1\nclick Play\nframes 1\n";
    // Ends with the dojo open, as the last wait outlasts the view's movement; cases append their
    // own steps to it.
    const std::string rifle = toMain + "click StyleRifle\nwait 0.3\npick 0\nwait 0.3\n";
    const std::string saber = toMain + "click StyleSaber\nwait 0.3\npick 0\nwait 0.3\n";
    struct Case {
        const char* what;
        std::string script;
        AudioRoom room;
    };
    const Case cases[] = {
        {"the menus", toMain + "frames 2\n", AudioRoom::None},
        {"the shooting dojo as it opens", rifle, AudioRoom::Range},
        {"the hall backdrop", rifle + "click Background0\nframes 2\n", AudioRoom::Hall},
        {"the saber dojo as it opens", saber, AudioRoom::Bamboo},
        {"back in the list", rifle + "back\nwait 0.5\n", AudioRoom::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins with a room the menus do not expect, so that case cannot pass unless the callback
        // has run.
        AudioRoom heard = AudioRoom::Hall;
        // The options are filled in here because Run offers no way to pass a callback. The trace
        // is not parsed in this test.
        SimRunner::Options options;
        options.script = WriteScript(c.script);
        // Called after each step and overwritten each time, so once the run ends `heard` holds the
        // room of its last step. The room is sampled during the run because the test has no access
        // to the engine's state afterwards.
        options.afterStep = [&](platform::Engine&) { heard = platform::AudioRooms::Current(); };
        ASSERT_EQ(SimRunner().Run(options, out_, err_), 0) << err_.str();
        // Names are compared instead of enum values, so that a failure prints readable rooms.
        EXPECT_EQ(platform::AudioRooms::Name(heard), platform::AudioRooms::Name(c.room));
    }
    // The current room belongs to the process, so it is put back for the tests that follow.
    platform::AudioRooms::Reset();
}

}  // namespace
}  // namespace app
