/*
 * Turns JSON text into a tree of JsonValue nodes, each stamped with the line and column where it
 * starts, or into one error with a position. JsonValue::Parse runs a short-lived JsonParser whose
 * steps share one cursor: ParseValue picks a reader by the first character, and arrays and objects
 * call it again for their children. A step that fails records the fault and returns false, and its
 * callers pass that up at once. Find and isInteger then serve whoever reads the finished tree.
 */
#include "app/JsonValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/CharConv.h"

namespace app {

// Recursive descent over the text; the first fault ends the parse.
class JsonParser {
  public:
    // Keeps a view of the text and a reference to the error, so both must outlive the parser.
    JsonParser(std::string_view text, JsonValue::ParseError& error) : text_(text), error_(error) {}

    bool ParseDocument(JsonValue& out) {
        SkipSpace();
        if (!ParseValue(out, 0)) return false;
        SkipSpace();
        // Only white space may follow the one top-level value: `1 2` fails at column 3.
        if (pos_ < text_.size()) return Fail("unexpected text after the end of the document");
        return true;
    }

  private:
    // Deep enough for any catalogue, shallow enough that a hostile file cannot blow the stack.
    static constexpr int kMaxDepth = 64;

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end lets callers compare without a bounds check. A real NUL byte looks the
    // same, so code that must tell them apart asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    // Must not be called at the end of the text. Columns count bytes, so a two-byte UTF-8
    // character moves the column by two.
    void Advance() {
        if (text_[pos_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++pos_;
    }

    // Returns false, like FailAt, so that a step can record the fault and give up in one
    // statement.
    bool Fail(std::string message) { return FailAt(line_, column_, std::move(message)); }
    bool FailAt(int line, int column, std::string message) {
        error_.line = line;
        error_.column = column;
        error_.message = std::move(message);
        return false;
    }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            Advance();
        }
    }

    static std::string Describe(char c) {
        // The casts matter where char is signed: a byte of 0x80 or more would otherwise compare as
        // negative.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return "a control or non-ASCII byte";
        return std::string("'") + c + "'";
    }

    // `depth` is the number of arrays and objects around this value, 0 for the top one. The
    // position is stored before anything is read, and ParseNumber reports range errors from it.
    bool ParseValue(JsonValue& out, int depth) {
        out.line_ = line_;
        out.column_ = column_;
        if (AtEnd()) return Fail("unexpected end of input, expected a value");
        const char c = Peek();
        switch (c) {
            case '{':
                return ParseObject(out, depth);
            case '[':
                return ParseArray(out, depth);
            case '"':
                out.type_ = JsonValue::Type::String;
                return ParseString(out.string_);
            case 't':
                return ParseWord("true", out, JsonValue::Type::Bool, true);
            case 'f':
                return ParseWord("false", out, JsonValue::Type::Bool, false);
            case 'n':
                return ParseWord("null", out, JsonValue::Type::Null, false);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
                return Fail("unexpected " + Describe(c) + ", expected a value");
        }
    }

    bool ParseWord(std::string_view word, JsonValue& out, JsonValue::Type type, bool value) {
        // substr stops at the end of the text, so a cut-off `tru` compares unequal and fails.
        // Letters after a full word are left for the caller, which rejects them.
        if (text_.substr(pos_, word.size()) != word) return Fail("invalid literal");
        for (std::size_t i = 0; i < word.size(); ++i) Advance();
        out.type_ = type;
        out.bool_ = value;
        return true;
    }

    // Checks the grammar character by character first and converts afterwards. A fraction or an
    // exponent clears `integral`, so 1.0 and 1e2 do not count as integers although their values
    // are whole.
    bool ParseNumber(JsonValue& out) {
        const std::size_t start = pos_;
        bool integral = true;
        if (Peek() == '-') Advance();
        if (Peek() == '0') {
            Advance();
            // A zero must stand alone before the point or exponent: `01` fails at column 2, while
            // `0.1` and `-0` pass.
            if (Peek() >= '0' && Peek() <= '9') return Fail("leading zeros are not allowed");
        } else if (Peek() >= '1' && Peek() <= '9') {
            while (Peek() >= '0' && Peek() <= '9') Advance();
        } else {
            return Fail("expected a digit");
        }
        if (Peek() == '.') {
            integral = false;
            Advance();
            if (!(Peek() >= '0' && Peek() <= '9')) return Fail("expected a digit after '.'");
            while (Peek() >= '0' && Peek() <= '9') Advance();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            integral = false;
            Advance();
            if (Peek() == '+' || Peek() == '-') Advance();
            if (!(Peek() >= '0' && Peek() <= '9')) return Fail("expected a digit in the exponent");
            while (Peek() >= '0' && Peek() <= '9') Advance();
        }
        const std::string_view digits = text_.substr(start, pos_ - start);
        double value = 0.0;
        const auto [end, ec] =
            platform::FromChars(digits.data(), digits.data() + digits.size(), value);
        // The conversion must use up the whole slice and give a finite value, so 1e999 is refused.
        // The cursor is already past the number, hence the error takes the stored start.
        if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
            return FailAt(out.line_, out.column_, "number out of range");
        out.type_ = JsonValue::Type::Number;
        out.number_ = value;
        out.integral_ = integral;
        return true;
    }

    // Expects the cursor just after the `u` and leaves it after the fourth digit. For 00e9 the
    // value goes 0, 0, 14, then 14 * 16 + 9 = 233. At the end of the text Peek gives '\0', which
    // is no hex digit, so a short escape fails.
    bool ParseHex4(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            std::uint32_t d = 0;
            if (c >= '0' && c <= '9')
                d = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return Fail("expected four hex digits after \\u");
            out = out * 16 + d;
            Advance();
        }
        return true;
    }

    // Writes one code point as one to four bytes: 0xE9 falls in the second range and becomes 0xC3
    // 0xA9. Surrogate halves are not checked here; ParseString has to sort them out first.
    static void AppendUtf8(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Appends to `out`, so it must come in empty. Escapes are decoded on the way, and bytes of
    // 0x80 and above are copied as they are. A missing closing quote is reported at the opening
    // one.
    bool ParseString(std::string& out) {
        const int line = line_;
        const int column = column_;
        Advance();  // the opening quote
        for (;;) {
            if (AtEnd()) return FailAt(line, column, "unterminated string");
            const char c = Peek();
            if (c == '"') {
                Advance();
                return true;
            }
            // Tested before the general control-character check, so that a forgotten quote is
            // reported where the string began and not at the line's end.
            if (c == '\n') return FailAt(line, column, "unterminated string");
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
            if (c != '\\') {
                out += c;
                Advance();
                continue;
            }
            Advance();
            if (AtEnd()) return FailAt(line, column, "unterminated string");
            const char e = Peek();
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    Advance();
                    std::uint32_t cp = 0;
                    if (!ParseHex4(cp)) return false;
                    // A code point above 0xFFFF is written as two escapes, a high half and then a
                    // low half; either one alone is an error.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (Peek() != '\\') return Fail("unpaired surrogate in \\u escape");
                        Advance();
                        if (Peek() != 'u') return Fail("unpaired surrogate in \\u escape");
                        Advance();
                        std::uint32_t low = 0;
                        if (!ParseHex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return Fail("unpaired surrogate in \\u escape");
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return Fail("unpaired surrogate in \\u escape");
                    }
                    AppendUtf8(out, cp);
                    // ParseHex4 has already moved past the last digit; the shared Advance below
                    // would skip a character.
                    continue;
                }
                default:
                    return Fail("invalid escape \\" + std::string(1, e));
            }
            Advance();
        }
    }

    bool ParseArray(JsonValue& out, int depth) {
        // The top value has depth 0, so 64 nested containers pass and the 65th fails.
        if (depth >= kMaxDepth) return Fail("nesting too deep");
        out.type_ = JsonValue::Type::Array;
        Advance();  // '['
        SkipSpace();
        if (Peek() == ']') {
            Advance();
            return true;
        }
        for (;;) {
            SkipSpace();
            // The item is filled in place. The reference stays valid during the call, because the
            // child adds to its own lists and not to this one.
            out.items_.emplace_back();
            if (!ParseValue(out.items_.back(), depth + 1)) return false;
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                SkipSpace();
                // Caught here to name the real fault; ParseValue would only report an unexpected
                // ']'.
                if (Peek() == ']') return Fail("trailing comma in array");
                continue;
            }
            if (Peek() == ']') {
                Advance();
                return true;
            }
            if (AtEnd()) return Fail("unexpected end of input, expected ',' or ']'");
            return Fail("unexpected " + Describe(Peek()) + ", expected ',' or ']'");
        }
    }

    bool ParseObject(JsonValue& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nesting too deep");
        out.type_ = JsonValue::Type::Object;
        Advance();  // '{'
        SkipSpace();
        if (Peek() == '}') {
            Advance();
            return true;
        }
        for (;;) {
            SkipSpace();
            if (Peek() != '"') {
                if (AtEnd()) return Fail("unexpected end of input, expected a key");
                // An empty object has returned above, so a '}' at this point can only follow a
                // comma.
                if (Peek() == '}') return Fail("trailing comma in object");
                return Fail("unexpected " + Describe(Peek()) + ", expected a key in quotes");
            }
            // A duplicate shows only once the key has been read, so its start is saved for the
            // error.
            const int keyLine = line_;
            const int keyColumn = column_;
            std::string key;
            if (!ParseString(key)) return false;
            if (out.Find(key)) return FailAt(keyLine, keyColumn, "duplicate key '" + key + "'");
            SkipSpace();
            if (Peek() != ':') return Fail("expected ':' after the key");
            Advance();
            SkipSpace();
            // Members stay in the order of the text.
            out.members_.emplace_back(std::move(key), JsonValue{});
            if (!ParseValue(out.members_.back().second, depth + 1)) return false;
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                continue;
            }
            if (Peek() == '}') {
                Advance();
                return true;
            }
            if (AtEnd()) return Fail("unexpected end of input, expected ',' or '}'");
            return Fail("unexpected " + Describe(Peek()) + ", expected ',' or '}'");
        }
    }

    std::string_view text_;
    JsonValue::ParseError& error_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

// Clears `out` first, because the readers append to what is there; `text` must therefore not point
// into `out`. A failure clears it again, so the caller never sees a half-built tree, just the
// error.
bool JsonValue::Parse(std::string_view text, JsonValue& out, ParseError& error) {
    out = JsonValue{};
    error = ParseError{};
    JsonParser parser(text, error);
    if (parser.ParseDocument(out)) return true;
    out = JsonValue{};
    return false;
}

// True for a number written without fraction or exponent that fits an int: with a 32-bit int
// 2147483647 passes, while 2147483648 and 3.0 do not.
bool JsonValue::isInteger() const {
    return type_ == Type::Number && integral_ &&
           number_ >= static_cast<double>(std::numeric_limits<int>::min()) &&
           number_ <= static_cast<double>(std::numeric_limits<int>::max());
}

// The pointer refers into this object and ends with it, or when its members change. A missing key
// gives null, and so does a value without members.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

std::string_view JsonValue::TypeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "a boolean";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a string";
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
    }
    // Reached only when `type` holds none of the enumerators above.
    return "a value";
}

}  // namespace app
