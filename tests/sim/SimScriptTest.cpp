/*
 * Pins the script language by feeding text to SimScript::Parse and comparing the commands and the
 * exact error messages that come back. Parse returns a script and puts problems in a vector the
 * caller passes, so one bad line does not cost the good lines around it. Valid single lines go
 * through ParseOne, which insists on a clean parse; bad lines and longer scripts call Parse
 * directly so the tests can look at the errors and their line numbers. Printable is checked apart
 * from parsing, as a plain string to string function.
 */
#include "sim/SimScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Op = SimScript::Op;

// Parses one line that has to be valid and returns its command. The expectations record a failure
// without leaving the function, so the return falls back to a default Command when nothing was
// parsed; indexing the empty list would be undefined.
SimScript::Command ParseOne(const std::string& line) {
    std::vector<SimScript::Error> errors;
    const SimScript s = SimScript::Parse(line, errors);
    EXPECT_TRUE(errors.empty()) << line << ": " << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(s.commands().size(), 1u) << line;
    return s.commands().empty() ? SimScript::Command{} : s.commands()[0];
}

TEST(SimScriptTest, GoodLinesDecodeTheirArguments) {
    // A row gives the expected value of each compared field, including those the command does not
    // use, which have to stay empty or zero. That catches an argument stored in the wrong place:
    // "pick 3" must give count 3 and leave number at 0, while "wait 31" must do the reverse.
    struct Case {
        std::string line;
        Op op;
        std::string name;
        std::string text;
        std::int64_t count;
        double number;
    };
    // 2147483647 is the largest frame count accepted; the table of bad lines refuses the next one
    // up. "remote fail" and "remote throttle" have ops of their own, while "remote welcome_text
    // ..." puts the key in name and the rest of the line in text with its double space intact. The
    // last rows show that leading blanks, a trailing comment and the carriage return of a CRLF
    // ending are dropped before the arguments are read.
    const Case cases[] = {
        {"frames 0", Op::Frames, "", "", 0, 0},
        {"frames 2147483647", Op::Frames, "", "", 2147483647, 0},
        {"wait 31", Op::Wait, "", "", 0, 31},
        {"wait 0.25", Op::Wait, "", "", 0, 0.25},
        {"hold Shoot", Op::Hold, "Shoot", "", 0, 0},
        {"release Shoot", Op::Release, "Shoot", "", 0, 0},
        {"tap Saber", Op::Tap, "Saber", "", 0, 0},
        {"back", Op::Back, "", "", 0, 0},
        {"shake", Op::Shake, "", "", 0, 0},
        {"pause", Op::Pause, "", "", 0, 0},
        {"resume", Op::Resume, "", "", 0, 0},
        {"click BuyButton", Op::Click, "BuyButton", "", 0, 0},
        {"pick 3", Op::Pick, "", "", 3, 0},
        {"ads latency 1.5", Op::AdsLatency, "", "", 0, 1.5},
        {"remote fail", Op::RemoteFail, "", "", 0, 0},
        {"remote throttle", Op::RemoteThrottle, "", "", 0, 0},
        {"remote welcome_text Hello  there, recruit", Op::Remote, "welcome_text",
         "Hello  there, recruit", 0, 0},
        {"consent not-required", Op::Consent, "", "not-required", 0, 0},
        {"consent error", Op::Consent, "", "error", 0, 0},
        {"screenshot rifle_firing-2", Op::Screenshot, "rifle_firing-2", "", 0, 0},
        {"  \tframes 5   # settle first", Op::Frames, "", "", 5, 0},
        {"frames 5\r", Op::Frames, "", "", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto cmd = ParseOne(c.line);
        EXPECT_EQ(cmd.op, c.op);
        // Lines are numbered from 1, not 0.
        EXPECT_EQ(cmd.line, 1);
        EXPECT_EQ(cmd.name, c.name);
        EXPECT_EQ(cmd.text, c.text);
        EXPECT_EQ(cmd.count, c.count);
        EXPECT_DOUBLE_EQ(cmd.number, c.number);
    }
}

TEST(SimScriptTest, VectorsSwitchesAndPrefsValues) {
    // The three components land in xyz in the order written, and exponent notation is accepted:
    // 2e-1 is 0.2.
    const auto accel = ParseOne("accel 0.5 -1 2e-1");
    EXPECT_EQ(accel.op, Op::Accel);
    EXPECT_FLOAT_EQ(accel.xyz[0], 0.5f);
    EXPECT_FLOAT_EQ(accel.xyz[1], -1.0f);
    EXPECT_FLOAT_EQ(accel.xyz[2], 0.2f);

    const auto color = ParseOne("color 1 0 0.5");
    EXPECT_EQ(color.op, Op::Color);
    EXPECT_FLOAT_EQ(color.xyz[2], 0.5f);

    // Both kinds of switch share the field named on: "on" and "granted" set it, "off" and "denied"
    // leave it false.
    EXPECT_TRUE(ParseOne("ads fill on").on);
    EXPECT_FALSE(ParseOne("ads fill off").on);
    EXPECT_EQ(ParseOne("ads showfail on").op, Op::AdsShowFail);
    EXPECT_TRUE(ParseOne("permission granted").on);
    EXPECT_FALSE(ParseOne("permission denied").on);

    // The least 32-bit integer has to be accepted. The LL suffix matters in the comparison below,
    // since 2147483648 does not fit a 32-bit int before the minus is applied.
    const auto i = ParseOne("prefs set coins int -2147483648");
    EXPECT_EQ(i.prefsType, SimScript::PrefsType::Int);
    EXPECT_EQ(i.name, "coins");
    EXPECT_EQ(i.count, -2147483648LL);

    const auto f = ParseOne("prefs set volume float 0.75");
    EXPECT_EQ(f.prefsType, SimScript::PrefsType::Float);
    EXPECT_DOUBLE_EQ(f.number, 0.75);

    // The rest of the line, inner spacing kept, up to a comment.
    const auto s = ParseOne("prefs set name string  Kru  Somchai   # the teacher");
    EXPECT_EQ(s.prefsType, SimScript::PrefsType::String);
    EXPECT_EQ(s.text, "Kru  Somchai");
    EXPECT_EQ(ParseOne("prefs set lang string ไทย").text, "ไทย");
}

// Messages are compared whole, so rewording one in the parser means changing its row here too.
TEST(SimScriptTest, BadLinesAreReportedWithTheirLineAndWhatIsWrong) {
    struct Case {
        std::string line;
        std::string message;
    };
    // Several rows sit just past a limit. 2147483648 is one above the largest int, and 1e39 is a
    // valid double but exceeds the largest float, about 3.4e38. "10x" shows that a number must use
    // up its whole word, and "Frames" that commands are case sensitive. "remote fail now" counts
    // as the fail command with an argument too many, not as a key called fail with the value now.
    const Case cases[] = {
        {"jump", "unknown command 'jump'"},
        {"Frames 3", "unknown command 'Frames'"},
        {"frames", "wrong number of arguments, expected 'frames N'"},
        {"frames 1 2", "wrong number of arguments, expected 'frames N'"},
        {"frames -1", "'frames' needs a whole number >= 0, got '-1'"},
        {"frames 1.5", "'frames' needs a whole number >= 0, got '1.5'"},
        {"frames 2147483648", "'frames' needs a whole number >= 0, got '2147483648'"},
        {"frames 10x", "'frames' needs a whole number >= 0, got '10x'"},
        {"wait -0.5", "'wait' needs seconds >= 0, got '-0.5'"},
        {"wait inf", "'wait' needs seconds >= 0, got 'inf'"},
        {"wait nan", "'wait' needs seconds >= 0, got 'nan'"},
        {"hold", "wrong number of arguments, expected 'hold NAME'"},
        {"tap A B", "wrong number of arguments, expected 'tap NAME'"},
        {"back now", "wrong number of arguments, expected 'back'"},
        {"accel 1 2", "wrong number of arguments, expected 'accel X Y Z'"},
        {"accel 1 up 2", "'accel' needs numbers, got 'up'"},
        {"color 1 0 2", "'color' needs components from 0 to 1, got '2'"},
        {"pick -1", "'pick' needs a whole number >= 0, got '-1'"},
        {"ads", "'ads' needs fill, latency or showfail"},
        {"ads volume 3", "'ads' needs fill, latency or showfail"},
        {"ads fill yes", "'ads fill' needs on or off, got 'yes'"},
        {"ads latency soon", "'ads latency' needs seconds >= 0, got 'soon'"},
        {"remote", "wrong number of arguments, expected 'remote KEY VALUE'"},
        {"remote key", "wrong number of arguments, expected 'remote KEY VALUE'"},
        {"remote fail now", "wrong number of arguments, expected 'remote fail'"},
        {"permission maybe", "'permission' needs granted or denied, got 'maybe'"},
        {"consent yes", "'consent' needs required, not-required or error, got 'yes'"},
        {"screenshot ../x",
         "'screenshot' needs a name of letters, digits, '_' and '-', got '../x'"},
        {"prefs get coins", "'prefs' needs set"},
        {"prefs set coins",
         "wrong number of arguments, expected "
         "'prefs set KEY int|float|string VALUE'"},
        {"prefs set name string",
         "wrong number of arguments, expected "
         "'prefs set KEY int|float|string VALUE'"},
        {"prefs set coins int 1 2",
         "wrong number of arguments, expected "
         "'prefs set KEY int|float|string VALUE'"},
        {"prefs set coins bool 1", "'prefs set' type must be int, float or string, got 'bool'"},
        {"prefs set coins int 2147483648",
         "'prefs set' int needs a 32-bit whole number, got '2147483648'"},
        {"prefs set coins int 1.0", "'prefs set' int needs a 32-bit whole number, got '1.0'"},
        {"prefs set volume float 1e39", "'prefs set' float needs a number, got '1e39'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<SimScript::Error> errors;
        // The bad line comes third, after a good line and a blank one, so the expected number 3
        // also proves that blank lines are counted. The good line must add no error of its own.
        const SimScript s = SimScript::Parse("frames 1\n\n" + c.line + "\n", errors);
        // This has to be an ASSERT, because errors[0] is read right after it.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].line, 3);
        EXPECT_EQ(errors[0].message, c.message);
    }
}

TEST(SimScriptTest, LineNumbersCountCommentsBlanksAndEveryBadLine) {
    const std::string text =
        "# demo\n"
        "\n"
        "frames 2   # two\n"
        "   \t\n"
        "bogus\n"
        "hold Shoot\n"
        "wait x\n"
        "# frames 9\n"
        "release Shoot";  // no final newline
    std::vector<SimScript::Error> errors;
    const SimScript s = SimScript::Parse(text, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 5);
    EXPECT_EQ(errors[1].line, 7);
    ASSERT_EQ(s.commands().size(), 3u);
    EXPECT_EQ(s.commands()[0].line, 3);
    EXPECT_EQ(s.commands()[1].line, 6);
    EXPECT_EQ(s.commands()[2].line, 9);
    EXPECT_EQ(s.commands()[2].op, Op::Release);
}

// Printable writes a control byte, 0x7f, a backslash or a byte outside valid UTF-8 as \x and two
// lower-case hex digits, and passes well-formed characters through. Escaping the backslash itself
// keeps the result unambiguous: text that already spells out \x1b cannot be mistaken for an
// escaped control byte.
TEST(SimScriptTest, PrintableEscapesControlAndBrokenBytesAndKeepsUtf8) {
    // The row with a NUL passes its length of 4, because a std::string built from a bare literal
    // would stop before that byte. Broken sequences are escaped byte by byte, so nothing is lost
    // from them, while the last row is a valid four-byte character and stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"ภาษาไทย", "ภาษาไทย"},
        {"tab\tnew\nline\r", "tab\\x09new\\x0aline\\x0d"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"\x7f\\", "\\x7f\\x5c"},
        {"\x89PNG", "\\x89PNG"},
        {"\xe0\xb8", "\\xe0\\xb8"},                    // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xf0\x9f\x94\xab", "\xf0\x9f\x94\xab"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(SimScript::Printable(in), want) << want;
}

TEST(SimScriptTest, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // The last entry is a UTF-8 byte order mark alone, which must count as an empty script and not
    // as an unknown command.
    for (const std::string text : {"", "\n\n", "# nothing\n  # still nothing", "\xEF\xBB\xBF"}) {
        std::vector<SimScript::Error> errors;
        EXPECT_TRUE(SimScript::Parse(text, errors).commands().empty());
        EXPECT_TRUE(errors.empty());
    }
    std::vector<SimScript::Error> errors;
    // The mark and the text are separate literals because a hex escape swallows every hex digit
    // after it: joined up, \xBF and the f of frames would read as \xBFf, which does not fit a
    // char.
    EXPECT_EQ(SimScript::Parse("\xEF\xBB\xBF"
                               "frames 1\n",
                               errors)
                  .commands()
                  .size(),
              1u);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace app
