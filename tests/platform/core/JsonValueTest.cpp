/*
 * Checks that the parser gives each value its line and column, names the place and cause of a
 * fault, and enforces its limits on nesting, value count and size. Lines and columns count from 1.
 * A failed parse leaves the document null, even if it held an earlier result, so the tests reuse
 * one document for good and bad texts.
 */
#include "platform/core/JsonValue.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Where each value starts: "line:col".
std::string At(const JsonValue& v) {
    return std::to_string(v.line()) + ":" + std::to_string(v.column());
}

TEST(JsonValueTest, EveryValueKnowsWhereItStarts) {
    // The layout is part of the test, since the positions below are counted by hand. On the first
    // line the array's bracket is column 7, the 1 is column 8 and the minus sign column 11.
    // Changing a space shifts them.
    const std::string text =
        "{\"a\": [1, -2.5e3,\n"
        "  \"q\\\"\\\\\", true, false, null, 7],\n"
        "  \"b\" : {\"c\":12}, \"d\": [[]], \"e\": \"\\u00e9\",\n"
        "\"n\": 3}";
    JsonValue doc;
    JsonValue::ParseError error;
    ASSERT_TRUE(JsonValue::Parse(text, doc, error))
        << error.line << ":" << error.column << " " << error.message;
    EXPECT_EQ(At(doc), "1:1");
    const auto& a = doc.Find("a")->items();
    ASSERT_EQ(a.size(), 7u);
    const char* where[] = {"1:8", "1:11", "2:3", "2:12", "2:18", "2:25", "2:31"};
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(At(a[i]), where[i]) << i;
    EXPECT_EQ(At(*doc.Find("a")), "1:7");
    EXPECT_TRUE(a[0].isInteger());
    // The value is whole, but it is written with a point and an exponent, and that form does not
    // count as an integer.
    EXPECT_FALSE(a[1].isInteger());
    EXPECT_DOUBLE_EQ(a[1].number(), -2500.0);
    EXPECT_EQ(a[2].string(), "q\"\\");
    EXPECT_EQ(At(*doc.Find("b")), "3:9");
    EXPECT_EQ(At(*doc.Find("b")->Find("c")), "3:14");
    EXPECT_EQ(At(doc.Find("d")->items()[0]), "3:25");
    // The escape is decoded to the character's two UTF-8 bytes.
    EXPECT_EQ(doc.Find("e")->string(), "\xc3\xa9");
    EXPECT_EQ(At(*doc.Find("n")), "4:6") << "a number that ends the text";

    ASSERT_TRUE(JsonValue::Parse("42", doc, error));
    EXPECT_EQ(At(doc), "1:1");
    // The comma operator runs Parse and then tests only isInteger. 3000000000 is above 2147483647,
    // the largest 32-bit signed value.
    EXPECT_FALSE((JsonValue::Parse("3000000000", doc, error), doc.isInteger()))
        << "outside 32 bits";
}

TEST(JsonValueTest, FaultsNameTheirPlace) {
    const struct {
        const char* text;
        const char* where;
        const char* message;
    } cases[] = {
        {"{\"a\": 1, \"a\": 2}", "1:10", "duplicate key 'a'"},
        {"[1, 2,\n ]", "2:2", "trailing comma in array"},
        {"{\"a\": 1,}", "1:9", "trailing comma in object"},
        {"[1 2]", "1:4", "unexpected number literal; expected ']'"},
        {"", "1:1", "unexpected end of input; expected '[', '{', or a literal"},
        {"[1] x", "1:5", "invalid literal; expected end of input"},
        {"\"abc\n\"", "1:5",
         "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonValue doc;
        JsonValue::ParseError error;
        EXPECT_FALSE(JsonValue::Parse(c.text, doc, error));
        EXPECT_EQ(std::to_string(error.line) + ":" + std::to_string(error.column), c.where);
        EXPECT_EQ(error.message, c.message);
        EXPECT_TRUE(doc.isNull()) << "nothing half-read is kept";
    }

    // Deep nesting is refused before the document gets deep enough to hurt.
    JsonValue doc;
    JsonValue::ParseError error;
    // Brackets 1 to 64 are accepted and the 65th is refused, so the error is at column 65 and the
    // rest of the text does not matter.
    EXPECT_FALSE(JsonValue::Parse(std::string(100000, '['), doc, error));
    EXPECT_EQ(error.message, "nesting deeper than 64 levels");
    EXPECT_EQ(error.column, 65);
}

// {"k0":0,"k1":1,...} on one line, with `extra` before the closing brace.
std::string ManyKeys(int n, const std::string& extra = "") {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The loop leaves a comma after every member, so one more member must follow: either the
    // caller's or "end".
    text += extra.empty() ? "\"end\":0}" : extra + "}";
    return text;
}

TEST(JsonValueTest, DuplicatesAreFoundInLongObjectsAsInShortOnes) {
    JsonValue doc;
    JsonValue::ParseError error;
    ASSERT_TRUE(JsonValue::Parse(ManyKeys(100000), doc, error)) << error.message;
    // The 100000 numbered keys and "end".
    ASSERT_EQ(doc.members().size(), 100001u);
    EXPECT_EQ(doc.members()[99999].first, "k99999") << "members keep their order";
    EXPECT_EQ(doc.Find("k4242")->number(), 4242);

    // Runs from a few keys to a hundred thousand, so that a duplicate is caught whatever the size
    // of the object.
    for (const int n : {3, 15, 16, 17, 100000}) {
        SCOPED_TRACE(n);
        const std::string text = ManyKeys(n, "\"k0\":1");
        EXPECT_FALSE(JsonValue::Parse(text, doc, error));
        EXPECT_EQ(error.message, "duplicate key 'k0'");
        // The last match is the repeated key. Adding 1 turns its offset into a column, which holds
        // because the text is a single line.
        EXPECT_EQ(error.column, static_cast<int>(text.rfind("\"k0\"")) + 1) << "the second one";
        EXPECT_TRUE(doc.isNull());
    }
    // Nested objects keep their own keys.
    EXPECT_TRUE(JsonValue::Parse("{\"a\":{\"a\":{\"a\":1}},\"b\":{\"a\":2}}", doc, error));
}

TEST(JsonValueTest, ADocumentIsBoundedInSizeAndValues) {
    constexpr std::size_t kValues = JsonValue::kMaxValues;
    auto zeros = [](std::size_t n) {  // an array of n zeros: n + 1 values
        std::string text = "[";
        for (std::size_t i = 0; i < n; ++i) text += i ? ",0" : "0";
        return text + "]";
    };
    JsonValue doc;
    JsonValue::ParseError error;
    // The array itself counts as a value, so kValues - 1 zeros reach the limit exactly.
    EXPECT_TRUE(JsonValue::Parse(zeros(kValues - 1), doc, error)) << error.message;
    EXPECT_FALSE(JsonValue::Parse(zeros(kValues), doc, error));
    EXPECT_EQ(error.message, "more than 200000 values, the most a document may hold");
    // The zeros stand at columns 2, 4, 6 and so on. The zero numbered kValues is the first value
    // too many, at column 2 * kValues.
    EXPECT_EQ(error.column, static_cast<int>(2 * kValues));
    EXPECT_TRUE(doc.isNull());

    // Exactly at the size limit: one digit and spaces. Blanks count too, so a single extra one is
    // refused.
    const std::string padded = "0" + std::string(JsonValue::kMaxTextBytes - 1, ' ');
    EXPECT_TRUE(JsonValue::Parse(padded, doc, error)) << error.message;
    EXPECT_FALSE(JsonValue::Parse(padded + " ", doc, error));
    EXPECT_EQ(error.message, "larger than 4 MiB, the most a document may be");

    // A file is read no further than that: /dev/zero ends at the cap.
    std::string text = "x", problem;
    // The text starts as "x" so that the check below can tell that a failed read empties it.
    EXPECT_FALSE(JsonValue::ReadFile("/dev/zero", text, problem));
    EXPECT_EQ(problem, "is larger than 4 MiB, the most a data file may be");
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(JsonValue::ReadFile("/nonexistent/data.json", text, problem));
    EXPECT_EQ(problem, "cannot be opened");
}

}  // namespace
}  // namespace platform
