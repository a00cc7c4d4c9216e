/*
 * Turns script text into a list of commands, one per line, and collects a numbered error for each
 * bad line instead of stopping at the first. Parse strips comments and outer blanks, splits the
 * line into tokens, looks the command up in kSyntaxes and checks the argument count; only then
 * does Decode read the arguments into a Command. That order matters, because Decode indexes tokens
 * without checking bounds. The same table drives matching, usage messages and Name, so a new
 * command needs a row there and a case in Decode.
 */
#include "sim/SimScript.h"

#include <algorithm>
#include <cctype>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/CharConv.h"
#include "platform/core/Utf8.h"
#include "platform/services/ServiceAnswers.h"

namespace app {
namespace {

using Op = SimScript::Op;
using platform::ParseInt;
using platform::ParseReal;

// Holds '\r' so that files with CRLF line ends parse the same; '\n' is absent because Parse has
// already cut the text there.
constexpr std::string_view kSpace = " \t\r\f\v";

// `end` counts from the start of the line given to Split, so it may only be used to cut that same
// line.
struct Token {
    std::string_view text;
    std::size_t end = 0;  // offset just past the token, for commands that take the rest
};

// Runs of blanks count as one separator: "ads  fill on" gives three tokens ending at 3, 9 and 12.
// A blank line gives an empty vector.
std::vector<Token> Split(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (true) {
        i = line.find_first_not_of(kSpace, i);
        if (i == std::string_view::npos) break;
        std::size_t j = line.find_first_of(kSpace, i);
        if (j == std::string_view::npos) j = line.size();
        out.push_back({line.substr(i, j - i), j});
        i = j;
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    const std::size_t b = s.find_first_not_of(kSpace);
    // An all-blank string must leave here, since substr throws when its start is npos.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

// Matches exact lower case. The empty optional keeps a typo such as "On" apart from a real "off".
std::optional<bool> ParseOnOff(std::string_view s) {
    if (s == "on") return true;
    if (s == "off") return false;
    return std::nullopt;
}

struct Syntax {
    Op op;
    std::string_view name;
    std::string_view usage;
    std::size_t words;  // 1, or 2 for "ads fill" and the like
    std::size_t minArgs;
    std::size_t maxArgs;  // after the words; SIZE_MAX for "the rest of the line"
};

// No token count exceeds this, so the upper check in Parse always passes for such commands.
constexpr std::size_t kRest = std::numeric_limits<std::size_t>::max();

// "remote fail" and "remote throttle" come before "remote" so that they win the match.
constexpr Syntax kSyntaxes[] = {
    {Op::Frames, "frames", "frames N", 1, 1, 1},
    {Op::Wait, "wait", "wait SECONDS", 1, 1, 1},
    {Op::Hold, "hold", "hold NAME", 1, 1, 1},
    {Op::Release, "release", "release NAME", 1, 1, 1},
    {Op::Tap, "tap", "tap NAME", 1, 1, 1},
    {Op::Back, "back", "back", 1, 0, 0},
    {Op::Accel, "accel", "accel X Y Z", 1, 3, 3},
    {Op::Shake, "shake", "shake", 1, 0, 0},
    {Op::Pause, "pause", "pause", 1, 0, 0},
    {Op::Resume, "resume", "resume", 1, 0, 0},
    {Op::PrefsSet, "prefs set", "prefs set KEY int|float|string VALUE", 2, 3, kRest},
    {Op::Click, "click", "click NAME", 1, 1, 1},
    {Op::Pick, "pick", "pick I", 1, 1, 1},
    {Op::Color, "color", "color R G B", 1, 3, 3},
    {Op::AdsFill, "ads fill", "ads fill on|off", 2, 1, 1},
    {Op::AdsLatency, "ads latency", "ads latency SECONDS", 2, 1, 1},
    {Op::AdsShowFail, "ads showfail", "ads showfail on|off", 2, 1, 1},
    {Op::RemoteFail, "remote fail", "remote fail", 2, 0, 0},
    {Op::RemoteThrottle, "remote throttle", "remote throttle", 2, 0, 0},
    {Op::Remote, "remote", "remote KEY VALUE", 1, 2, kRest},
    {Op::Permission, "permission", "permission granted|denied", 1, 1, 1},
    {Op::Consent, "consent", "consent required|not-required|error", 1, 1, 1},
    {Op::Screenshot, "screenshot", "screenshot NAME", 1, 1, 1},
};

// Needs at least one token. The first matching row wins, so "remote fail 1" is taken as "remote
// fail" with one argument too many, not as a key called "fail".
const Syntax* Match(const std::vector<Token>& tokens) {
    for (const Syntax& s : kSyntaxes) {
        const std::size_t space = s.name.find(' ');
        if (space == std::string_view::npos) {
            if (tokens[0].text == s.name) return &s;
        } else if (tokens[0].text == s.name.substr(0, space) && tokens.size() > 1 &&
                   tokens[1].text == s.name.substr(space + 1)) {
            return &s;
        }
    }
    return nullptr;
}

std::string Quote(std::string_view s) {
    std::string out(1, '\'');
    out.append(s).push_back('\'');
    return out;
}

// Fills `c` from the arguments, or returns what is wrong with them.
std::string Decode(const Syntax& syntax, std::string_view line, const std::vector<Token>& tokens,
                   SimScript::Command& c) {
    const std::size_t first = syntax.words;
    // Safe to index only up to the row's minArgs, which Parse has checked, unless the case tests
    // the token count itself.
    auto arg = [&](std::size_t i) { return tokens[first + i].text; };
    // Starts just past the token before argument i, so inner blanks survive: in "remote motd hello
    // world", rest(1) is "hello  world" with both spaces.
    auto rest = [&](std::size_t i) { return Trim(line.substr(tokens[first + i - 1].end)); };
    const std::string name = Quote(syntax.name);
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

    switch (syntax.op) {
        case Op::Frames:
        case Op::Pick: {
            // Only the int range is enforced here. "frames 2000000" parses, although it is above
            // the runner's kMaxFramesPerCommand.
            const auto n = ParseInt(arg(0), 0, kIntMax);
            if (!n) return name + " needs a whole number >= 0, got " + Quote(arg(0));
            c.count = *n;
            return {};
        }
        case Op::Wait:
        case Op::AdsLatency: {
            const auto s = ParseReal(arg(0));
            if (!s || *s < 0.0) return name + " needs seconds >= 0, got " + Quote(arg(0));
            c.number = *s;
            return {};
        }
        case Op::Hold:
        case Op::Release:
        case Op::Tap:
        case Op::Click:
            c.name = arg(0);
            return {};
        case Op::Back:
        case Op::Shake:
        case Op::Pause:
        case Op::Resume:
        case Op::RemoteFail:
        case Op::RemoteThrottle:
            return {};
        case Op::Accel:
        case Op::Color:
            // The table demands exactly three arguments for both commands. Only color limits the
            // range, and it tests the double before it is narrowed to float.
            for (std::size_t i = 0; i < 3; ++i) {
                const auto v = ParseReal(arg(i));
                if (!v) return name + " needs numbers, got " + Quote(arg(i));
                if (syntax.op == Op::Color && (*v < 0.0 || *v > 1.0))
                    return name + " needs components from 0 to 1, got " + Quote(arg(i));
                c.xyz[i] = static_cast<float>(*v);
            }
            return {};
        case Op::PrefsSet: {
            c.name = arg(0);
            const std::string_view type = arg(1);
            if (type == "int") {
                // The table leaves the count open for the sake of string values, so int and float
                // check it again: "prefs set k int 1 2" has four arguments after the command words
                // and is refused.
                if (tokens.size() - first != 3)
                    return "wrong number of arguments, expected " + Quote(syntax.usage);
                const auto v = ParseInt(arg(2), std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
                if (!v) return name + " int needs a 32-bit whole number, got " + Quote(arg(2));
                c.prefsType = SimScript::PrefsType::Int;
                c.count = *v;
            } else if (type == "float") {
                if (tokens.size() - first != 3)
                    return "wrong number of arguments, expected " + Quote(syntax.usage);
                const auto v = ParseReal(arg(2));
                // A value such as 1e39 parses as a double but is beyond what a float can hold, so
                // it is refused.
                if (!v || std::abs(*v) > std::numeric_limits<float>::max())
                    return name + " float needs a number, got " + Quote(arg(2));
                c.prefsType = SimScript::PrefsType::Float;
                c.number = *v;
            } else if (type == "string") {
                c.prefsType = SimScript::PrefsType::String;
                // minArgs is 3, so at least one token is present and the value cannot be empty.
                c.text = rest(2);
            } else {
                return name + " type must be int, float or string, got " + Quote(type);
            }
            return {};
        }
        case Op::AdsFill:
        case Op::AdsShowFail: {
            const auto on = ParseOnOff(arg(0));
            if (!on) return name + " needs on or off, got " + Quote(arg(0));
            c.on = *on;
            return {};
        }
        case Op::Remote:
            c.name = arg(0);
            c.text = rest(1);
            return {};
        case Op::Permission: {
            const auto granted = platform::ParsePermissionAnswer(arg(0));
            if (!granted) return name + " needs granted or denied, got " + Quote(arg(0));
            c.on = *granted;
            return {};
        }
        case Op::Consent:
            // Validated here but kept as text; whoever reads the command can count on it being one
            // of the accepted answers.
            if (!platform::ParseConsentAnswer(arg(0)))
                return name + " needs required, not-required or error, got " + Quote(arg(0));
            c.text = arg(0);
            return {};
        case Op::Screenshot: {
            // The name becomes a file name in the player's shot folder: nothing that could
            // point anywhere else.
            const std::string_view n = arg(0);
            // Tokens are never empty, so all_of cannot pass on an empty name. Dots and slashes are
            // refused along with everything else outside the set.
            const bool plain =
                n.size() <= 64 && std::all_of(n.begin(), n.end(), [](char ch) {
                    // isalnum is undefined for negative values, which a plain char above 0x7f may
                    // be; hence the cast.
                    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
                });
            if (!plain)
                return name + " needs a name of letters, digits, '_' and '-', got " + Quote(n);
            c.name = std::string(n);
            return {};
        }
    }
    // Reached only by an op without a case above. Being non-empty, the text makes Parse report an
    // error instead of storing a half-filled command.
    return "unhandled command";
}

}  // namespace

std::string_view SimScript::Name(Op op) {
    for (const Syntax& s : kSyntaxes)
        if (s.op == op) return s.name;
    return "?";
}

// Good lines are returned even when others failed, so the caller must look at `errors` before
// using the script. New errors are appended to what the vector already holds.
SimScript SimScript::Parse(std::string_view text, std::vector<Error>& errors) {
    SimScript script;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // Left in place, the byte order mark would stick to the first word and the command would not
    // match.
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());

    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // Without a final newline the whole remainder is consumed, which ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Counted before blank and comment lines are skipped, so errors carry the line's number in
        // the file, from 1.
        ++lineNo;

        // A '#' starts a comment anywhere, even inside a value: "prefs set k string a#b" stores
        // "a".
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // Trimmed before Split, because the token offsets must fit the `line` that Decode
        // receives.
        line = Trim(line);
        const std::vector<Token> tokens = Split(line);
        if (tokens.empty()) continue;

        const Syntax* syntax = Match(tokens);
        if (!syntax) {
            std::string what = "unknown command " + Quote(tokens[0].text);
            if (tokens[0].text == "ads") what = "'ads' needs fill, latency or showfail";
            if (tokens[0].text == "prefs") what = "'prefs' needs set";
            errors.push_back({lineNo, std::move(what)});
            continue;
        }
        // Cannot wrap below zero: Match returns a two-word row only when two tokens are there.
        const std::size_t args = tokens.size() - syntax->words;
        if (args < syntax->minArgs || args > syntax->maxArgs) {
            errors.push_back(
                {lineNo, "wrong number of arguments, expected " + Quote(syntax->usage)});
            continue;
        }
        Command c;
        c.op = syntax->op;
        c.line = lineNo;
        if (std::string problem = Decode(*syntax, line, tokens, c); !problem.empty()) {
            errors.push_back({lineNo, std::move(problem)});
            continue;
        }
        script.commands_.push_back(std::move(c));
    }
    return script;
}

// Makes text fit for one line of output: control bytes and malformed UTF-8 become \x escapes. The
// backslash is escaped too, as \x5c, so that a literal "\x41" in the input cannot be mistaken for
// an escape.
std::string SimScript::Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // High nibble first: 0x1b becomes \x1b.
    auto escape = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7f || b == '\\')
                escape(b);
            else
                out += static_cast<char>(b);
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence stays as it is, so Thai text reads as Thai.
        const platform::Utf8::Sequence seq = platform::Utf8::Next(text, i);
        if (seq.valid)
            out.append(text.substr(i, seq.length));
        else
            for (std::size_t k = 0; k < seq.length; ++k)
                escape(static_cast<unsigned char>(text[i + k]));
        i += seq.length;
    }
    return out;
}

}  // namespace app
