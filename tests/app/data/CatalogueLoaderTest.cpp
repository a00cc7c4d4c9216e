/*
 * Exercises the catalogue reader on the shipped file, on a small document built in memory and on
 * broken variants of that document. The variants are made by swapping one piece of text, and the
 * expected error position is either written out or worked out from the changed text. LoadText
 * hands its error back as a string, while LoadFile puts it in the log, so the last test reads it
 * from a Trace. A failed LoadText must leave the caller's catalogue as it was.
 */
#include "app/data/CatalogueLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Trace.h"

namespace app {
namespace {

// A label given to LoadText as the start of its messages. No file of this name is opened.
constexpr const char* kFile = "cat.json";

// One weapon of each kind, each record on a line of its own so positions are easy to find.
const std::string kGun =
    R"({"name": "Test Rifle", "icon": [0.1, 0.2, 0.3], "capacity": 30, "fireRate": 0.2, )"
    R"("flashScreen": true, "pitchVariation": 0.1, "projectileColor": [1, 0.8, 0.4, 1], )"
    R"("muzzleFlashColor": {"twoColors": [[1, 0.7, 0.2], [1, 0.4, 0.1, 0.9]]}, )"
    R"("shellColor": [0.8, 0.6, 0.2], )"
    R"("shake": {"name": "Kick", "magnitude": 0.3, "roughness": 12, "fadeIn": 0.02, "fadeOut": 0.2}, )"
    R"("sound": {"baseFrequency": 170, "noise": 0.7, "shot": 0.3, "reload": 2.2, "refill": 0.3, "drop": 0.15}})";
// Covers the forms the gun record leaves out: a gradient colour and a shake with an explicit
// duration.
const std::string kSaber =
    R"({"name": "Test Saber", "icon": [0.5, 0.1, 0.7], "batteryCapacity": 30, "speed": 100, )"
    R"("activationTime": 2.0, "isColorChanging": false, )"
    R"("blades": [{"start": [0, 60, 0], "width": 1.2, "color": [0.6, 0.1, 1, 1]}], )"
    R"("effectColor": {"gradient": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [0, 0, 1, 0]}]}, )"
    R"("normalShake": {"name": "Hum", "magnitude": 0.05, "roughness": 3, "fadeIn": 0.3, "fadeOut": 0.5, "duration": -1}, )"
    R"("activatedShake": {"name": "Surge", "magnitude": 0.2, "roughness": 9, "fadeIn": 0.1, "fadeOut": 0.6}, )"
    R"("sound": {"baseFrequency": 82, "chargeUp": 0.7, "hum": 1.0, "chargeDown": 0.6, "activation": 0.4, "recharge": 3.5}})";

std::string Document(const std::string& gun, const std::string& saber) {
    return "{\n\"rifles\": [\n" + gun + "\n],\n\"sabers\": [\n" + saber +
           "\n],\n\"scifi\": []\n}\n";
}

// Changes the first match only. If `from` is absent the failure is recorded and the text comes
// back unchanged, since std::string::replace would throw on npos.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// "cat.json:<line>:<col>" of the first occurrence of `needle` in `text`.
std::string At(const std::string& text, const std::string& needle) {
    const auto at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    const auto lineStart = text.rfind('\n', at);
    const auto line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
    const auto col = lineStart == std::string::npos ? at + 1 : at - lineStart;
    return std::string(kFile) + ":" + std::to_string(line) + ":" + std::to_string(col);
}

TEST(CatalogueLoaderTest, ShippedCatalogueLoadsWithEveryStyleFilled) {
    Catalogue c;
    ASSERT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    EXPECT_GE(c.rifles.size(), 5u);
    EXPECT_GE(c.sabers.size(), 4u);
    EXPECT_GE(c.scifi.size(), 5u);
    EXPECT_EQ(std::count_if(c.sabers.begin(), c.sabers.end(),
                            [](const auto& s) { return s.blades.size() == 2; }),
              1);

    // Exactly one record without a model, so the pick list's missing-model line shows.
    std::vector<std::string> modelless;
    for (const auto* list : {&c.rifles, &c.scifi})
        for (const auto& g : *list)
            if (!g.hasModel) modelless.push_back(g.name);
    for (const auto& s : c.sabers)
        if (!s.hasModel) modelless.push_back(s.name);
    // Comparing with a one-element list checks the count and the name together, and a failure
    // prints the names found.
    EXPECT_EQ(modelless, std::vector<std::string>{"Plasma Gun"});
    EXPECT_TRUE(std::any_of(c.scifi.begin(), c.scifi.end(),
                            [](const auto& g) { return g.name == "Plasma Gun"; }));

    // The gun's reload and the saber's recharge last as long as these clips.
    for (const auto* list : {&c.rifles, &c.scifi})
        for (const auto& g : *list) {
            EXPECT_GE(g.sound.reload, 1.6f) << g.name;
            EXPECT_LE(g.sound.reload, 2.5f) << g.name;
        }
    for (const auto& s : c.sabers) EXPECT_GE(s.sound.recharge, 2.0f) << s.name;
}

TEST(CatalogueLoaderTest, ReadsEveryFieldAndColourForm) {
    Catalogue c;
    std::string error;
    ASSERT_TRUE(CatalogueLoader::LoadText(Document(kGun, kSaber), kFile, c, error)) << error;
    ASSERT_EQ(c.rifles.size(), 1u);
    ASSERT_EQ(c.sabers.size(), 1u);
    // An empty list is accepted as long as its key is there; the "missing list" case below shows
    // that leaving the key out is an error.
    EXPECT_TRUE(c.scifi.empty());

    const Catalogue::Gun& g = c.rifles[0];
    EXPECT_EQ(g.name, "Test Rifle");
    // The record says nothing about a model, so this is the value a gun gets by default.
    EXPECT_TRUE(g.hasModel);
    EXPECT_EQ(g.capacity, 30);
    EXPECT_FLOAT_EQ(g.fireRate, 0.2f);
    EXPECT_EQ(g.projectileColor, platform::MinMaxGradient::FromColor({1, 0.8f, 0.4f, 1}));
    // The first colour has three numbers and gets an alpha of 1; the second brings its own alpha,
    // 0.9.
    EXPECT_EQ(g.muzzleFlashColor,
              platform::MinMaxGradient::FromTwoColors({1, 0.7f, 0.2f, 1}, {1, 0.4f, 0.1f, 0.9f}));
    EXPECT_EQ(g.shake.name, "Kick");
    EXPECT_FLOAT_EQ(g.shake.duration, 0.0f);  // absent: a one-off bump
    EXPECT_FLOAT_EQ(g.sound.reload, 2.2f);

    const Catalogue::Saber& s = c.sabers[0];
    ASSERT_EQ(s.blades.size(), 1u);
    EXPECT_EQ(s.blades[0].start, (platform::Vec3{0, 60, 0}));
    EXPECT_EQ(s.effectColor.mode, platform::MinMaxGradient::Mode::Gradient);
    // A gradient stop feeds both key lists. The two stops give two colour keys, and the fourth
    // number of the second stop, 0, becomes the second alpha key.
    ASSERT_EQ(s.effectColor.gradientMin.colorKeys.size(), 2u);
    EXPECT_FLOAT_EQ(s.effectColor.gradientMin.alphaKeys[1].alpha, 0.0f);
    // A negative duration is kept as written, unlike the gun's shake, where leaving the field out
    // gives 0.
    EXPECT_FLOAT_EQ(s.normalShake.duration, -1.0f);
    EXPECT_FLOAT_EQ(s.sound.recharge, 3.5f);
}

TEST(CatalogueLoaderTest, BrokenInputNamesTheFaultAndKeepsNothing) {
    const std::string ok = Document(kGun, kSaber);
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::string noCapacity = Replace(ok, R"("capacity": 30, )", "");
    const std::string capText = Replace(ok, R"("capacity": 30)", R"("capacity": "30")");
    const std::string capFraction = Replace(ok, R"("capacity": 30)", R"("capacity": 30.5)");
    const std::string typo = Replace(ok, R"("flashScreen")", R"("flashScren")");
    // In a raw string the backslash and the n are two characters, so the document holds a JSON
    // escape and stays on its line. The decoded key does contain a line break, which the message
    // must show as \x0a.
    const std::string split = Replace(ok, R"("flashScreen")", R"("flash\nScreen")");
    const std::string bright = Replace(ok, "[0.1, 0.2, 0.3]", "[0.1, 1.2, 0.3]");
    const std::string noReload = Replace(ok, R"("reload": 2.2, )", "");
    const std::string twin = Document(kGun + ",\n" + kGun, kSaber);
    const std::string noBlades =
        Replace(ok, R"([{"start": [0, 60, 0], "width": 1.2, "color": [0.6, 0.1, 1, 1]}])", "[]");
    // The second stop's time drops from 1 to 0, equal to the first one's. Equal times are refused
    // as well as falling ones.
    const std::string backwards = Replace(ok, R"({"time": 1, )", R"({"time": 0, )");
    const std::string badForm = Replace(ok, R"({"twoColors")", R"({"threeColors")");
    const std::string noSabers = "{\"rifles\": [], \"scifi\": []}";
    const std::string truncated = ok.substr(0, ok.find("\"sabers\""));
    // A missing field has no place in the text, so its message carries the path but no line or
    // column. A wrong or unknown field is reported at its value, and a repeated key at the second
    // key itself. Each input has one fault, and the whole message must match.
    const Case cases[] = {
        {"bad token", "{\n  \"rifles\": [}\n",
         std::string(kFile) + ":2:14: unexpected '}'; expected '[', '{', or a literal"},
        {"trailing comma", "{\"rifles\": [1,]}",
         std::string(kFile) + ":1:15: trailing comma in array"},
        {"truncated", truncated,
         std::string(kFile) + ":5:1: unexpected end of input; expected string literal"},
        {"unterminated string", "{\"rifles\": [\"abc\n]}",
         std::string(kFile) +
             ":1:17: invalid string: control character U+000A (LF) must be escaped to \\u000A or "
             "\\n"},
        {"duplicate key", "{\"rifles\": [], \"rifles\": []}",
         std::string(kFile) + ":1:16: duplicate key 'rifles'"},
        {"missing list", noSabers, std::string(kFile) + ": missing field 'sabers'"},
        {"missing field", noCapacity, std::string(kFile) + ": rifles[0]: missing field 'capacity'"},
        {"missing nested field", noReload,
         std::string(kFile) + ": rifles[0].sound: missing field 'reload'"},
        {"string for a number", capText,
         At(capText, "\"30\"") + ": rifles[0].capacity: expected a number, found a string"},
        {"fraction for an integer", capFraction,
         At(capFraction, "30.5") + ": rifles[0].capacity: expected an integer"},
        {"unknown field", typo,
         At(typo, "true, \"pitch") + ": rifles[0].flashScren: unknown field 'flashScren'"},
        {"a line break in a key stays in its line", split,
         At(split, "true, \"pitch") +
             ": rifles[0].flash\\x0aScreen: unknown field 'flash\\x0aScreen'"},
        {"colour out of range", bright,
         At(bright, "1.2, 0.3") + ": rifles[0].icon[1]: must be between 0 and 1"},
        {"duplicate name", twin,
         std::string(kFile) + ":4:10: rifles[1].name: duplicate weapon name 'Test Rifle'"},
        {"no blades", noBlades,
         At(noBlades, "[], \"effect") + ": sabers[0].blades: a saber has 1 to 4 blades"},
        {"gradient backwards", backwards,
         At(backwards, "0, \"color\": [0, 0, 1") +
             ": sabers[0].effectColor.gradient[1].time: times must rise"},
        {"unknown colour form", badForm,
         At(badForm, "[[1, 0.7") +
             ": rifles[0].muzzleFlashColor.threeColors: unknown colour form 'threeColors'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Catalogue catalogue;
        // A record is put in beforehand so that a load which clears or partly fills the catalogue
        // before failing is noticed.
        catalogue.rifles.resize(1);
        catalogue.rifles[0].name = "kept";
        std::string error;
        EXPECT_FALSE(CatalogueLoader::LoadText(c.text, kFile, catalogue, error));
        EXPECT_EQ(error, c.message);
        // The size is asserted first because the next line indexes the list.
        ASSERT_EQ(catalogue.rifles.size(), 1u);
        EXPECT_EQ(catalogue.rifles[0].name, "kept");
        EXPECT_TRUE(catalogue.sabers.empty());
    }
}

TEST(CatalogueLoaderTest, FileFailuresGoToTheErrorLog) {
    const std::string broken = testing::TempDir() + "/catalogue_broken.json";
    { std::ofstream(broken) << "{\"rifles\": []}"; }
    const std::string absent = testing::TempDir() + "/catalogue_absent.json";
    // Clears away a file that an earlier run may have left. Removing one that doesn't exist is not
    // an error.
    std::filesystem::remove(absent);

    platform::Trace trace;
    // The trace must be attached before the three loads, as their errors are read back from it.
    trace.Attach();
    Catalogue c;
    EXPECT_FALSE(CatalogueLoader::LoadFile(broken, c));
    EXPECT_FALSE(CatalogueLoader::LoadFile(absent, c));
    // This device never reaches an end of file, so the call returns only because the loader gives
    // up past its size limit.
    EXPECT_FALSE(CatalogueLoader::LoadFile("/dev/zero", c));
    trace.Detach();

    const auto logs = trace.Select("log", {{"level", "error"}});
    // The entries are read by index below, in the order of the calls, so the count is asserted
    // first.
    ASSERT_EQ(logs.size(), 3u);
    // The file lacks both "sabers" and "scifi", and the message names "sabers" alone.
    EXPECT_EQ(logs[0]->Str("msg"), broken + ": missing field 'sabers'");
    EXPECT_EQ(logs[1]->Str("msg"), absent + ": cannot be opened");
    EXPECT_EQ(logs[2]->Str("msg"), "/dev/zero: is larger than 4 MiB, the most a data file may be");
}

}  // namespace
}  // namespace app
