/*
 * Checks how a JSON file is merged over the built-in remote defaults. LoadText returns the merged
 * list and adds its complaints to a vector, while LoadFile reports through the log. A bad entry is
 * skipped by itself, whereas a file that can't be parsed, isn't an object or is too large leaves
 * the built-in set in effect.
 */
#include "app/data/RemoteDefaults.h"

#include <gtest/gtest.h>

#include "platform/core/Trace.h"

namespace app {
namespace {

// Keeps the list's order and puts a space after every entry, which is why the expected texts end
// in one.
std::string Text(const RemoteDefaults::Defaults& d) {
    std::string out;
    for (const auto& e : d) out += e.key + "=" + e.value + " ";
    return out;
}

TEST(RemoteDefaultsTest, TheFileOverridesTheBuiltInSetAndFaultsKeepIt) {
    // Booleans end up as the texts "true" and "false". An overridden key keeps its place and a new
    // one goes to the end, so the second case still lists interSplash third, followed by newKey.
    const struct {
        const char* what;
        const char* text;
        const char* defaults;
        std::vector<std::string> problems;
    } cases[] = {
        {"as shipped",
         R"({"removeCoin": "0", "openAdsSplash": true, "interSplash": false})",
         "removeCoin=0 openAdsSplash=true interSplash=false ",
         {}},
        {"overrides and additions",
         R"({"interSplash": true, "newKey": "x"})",
         "removeCoin=0 openAdsSplash=true interSplash=true newKey=x ",
         {}},
        {"a number",
         "{\"removeCoin\": 5}",
         "removeCoin=0 openAdsSplash=true interSplash=false ",
         {"d.json:1:16: removeCoin: expected text or a boolean, found a number; entry skipped"}},
        {"a key with a space",
         "{\"a b\": \"1\"}",
         "removeCoin=0 openAdsSplash=true interSplash=false ",
         {"d.json:1:9: 'a b': a key is 1 to 256 characters without spaces or control "
          "characters; entry skipped"}},
        {"a key with a line break",
         "{\"a\\nb\": \"1\"}",
         "removeCoin=0 openAdsSplash=true interSplash=false ",
         {"d.json:1:10: 'a\\x0ab': a key is 1 to 256 characters without spaces or control "
          "characters; entry skipped"}},
        {"broken JSON",
         "{\"interSplash\": tru}",
         "removeCoin=0 openAdsSplash=true interSplash=false ",
         {"d.json:1:20: invalid literal; the built-in defaults "
          "stay in effect"}},
        {"not an object",
         "[true]",
         "removeCoin=0 openAdsSplash=true interSplash=false ",
         {"d.json:1:1: expected an object; the built-in defaults stay in effect"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        EXPECT_EQ(Text(RemoteDefaults::LoadText(c.text, "d.json", problems)), c.defaults);
        EXPECT_EQ(problems, c.problems);
    }
}

TEST(RemoteDefaultsTest, ALongFileKeepsEveryEntryAndAnEndlessOneKeepsTheBuiltInSet) {
    std::string text = "{";
    for (int i = 0; i < 100000; ++i) text += "\"k" + std::to_string(i) + "\":\"v\",";
    // The loop leaves a comma after its last entry, so this final entry is needed to keep the JSON
    // valid.
    text += "\"interSplash\":true}";
    std::vector<std::string> problems;
    const RemoteDefaults::Defaults d = RemoteDefaults::LoadText(text, "d.json", problems);
    EXPECT_TRUE(problems.empty());
    // The 100000 new keys join the three built-in ones. interSplash replaces a built-in value, so
    // it adds nothing to the count and stays at index 2.
    ASSERT_EQ(d.size(), 100003u);
    EXPECT_EQ(d[2].key + "=" + d[2].value, "interSplash=true");
    EXPECT_EQ(d.back().key, "k99999");

    platform::Trace trace;
    trace.Attach();
    EXPECT_EQ(Text(RemoteDefaults::LoadFile("/dev/zero")),
              "removeCoin=0 openAdsSplash=true interSplash=false ");
    trace.Detach();
    // Guards the [0] below and shows that the failure is logged once.
    ASSERT_EQ(trace.Count("log"), 1u);
    EXPECT_EQ(trace.Select("log")[0]->Str("msg"),
              "/dev/zero: is larger than 4 MiB, the most a data file may be; the built-in "
              "defaults stay in effect");
}

}  // namespace
}  // namespace app
