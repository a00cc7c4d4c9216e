#include "platform/core/JsonValue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

namespace platform {
namespace {

// Walks the text for nlohmann's parser and counts what it has read, so each value can be
// given the place where it starts.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* p, std::size_t* read, const char* base)
        : p_(p), read_(read), base_(base) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        ++p_;
        *read_ = static_cast<std::size_t>(p_ - base_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    friend bool operator!=(const CountingIterator& a, const CountingIterator& b) {
        return a.p_ != b.p_;
    }

  private:
    const char* p_;
    std::size_t* read_;
    const char* base_;
};

bool NumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

// Builds the document from nlohmann's SAX events. The parser has read exactly through the
// token when it reports a string, a literal, '{' or '['; a number is reported after one more
// character (or at the end), so the start of each token can be found from the count of
// characters read.
class JsonParser {
  public:
    using json = nlohmann::json;

    JsonParser(std::string_view text, JsonValue::ParseError& error) : text_(text), error_(error) {
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') lineStarts_.push_back(i + 1);
    }

    bool ParseDocument(JsonValue& out) {
        root_ = &out;
        const char* base = text_.data();
        const CountingIterator first(base, &read_, base);
        const CountingIterator last(base + text_.size(), &read_, base);
        return json::sax_parse(first, last, this);
    }

    // SAX interface.
    bool null() { return Scalar(read_ - 4, JsonValue::Type::Null); }
    bool boolean(bool v) {
        JsonValue* value = Scalar(read_ - (v ? 4 : 5), JsonValue::Type::Bool);
        if (value) value->bool_ = v;
        return value != nullptr;
    }
    bool number_integer(json::number_integer_t v) { return Number(static_cast<double>(v), true); }
    bool number_unsigned(json::number_unsigned_t v) { return Number(static_cast<double>(v), true); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Number(v, false); }
    bool string(json::string_t& s) {
        JsonValue* value = Scalar(StringStart(), JsonValue::Type::String);
        if (value) value->string_ = std::move(s);
        return value != nullptr;
    }
    bool binary(json::binary_t&) { return Fail(read_, "binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(JsonValue::Type::Object); }
    bool key(json::string_t& k) {
        Level& level = stack_.back();
        JsonValue& object = *level.value;
        // A short object is scanned; a long one keeps its keys in a set, so that a file with
        // a hundred thousand keys costs linear time, not quadratic.
        bool seen = false;
        if (!level.keys && object.members_.size() < kScanKeys) {
            for (const auto& member : object.members_) seen = seen || member.first == k;
        } else {
            if (!level.keys) {
                level.keys = std::make_unique<std::unordered_set<std::string>>();
                for (const auto& member : object.members_) level.keys->insert(member.first);
            }
            seen = !level.keys->insert(k).second;
        }
        if (seen) return Fail(StringStart(), "duplicate key '" + k + "'");
        object.members_.emplace_back(std::move(k), JsonValue{});
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonValue::Type::Array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 2, column 14: syntax error while
        // parsing value - unexpected '}'; expected ..." : what follows the dash says it all.
        std::string what = ex.what();
        if (const std::size_t dash = what.find(" - "); dash != std::string::npos)
            what = what.substr(dash + 3);
        else if (const std::size_t colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        // Its "last read" text runs on from earlier tokens and misleads more than it helps.
        if (const std::size_t lr = what.find("; last read: '"); lr != std::string::npos) {
            const std::size_t end = what.find("'; ", lr + 14);
            what.erase(lr, end == std::string::npos ? std::string::npos : end + 1 - lr);
        }
        // `position` counts the characters read, the offending one last.
        const std::size_t at = position == 0 ? 0 : std::min(position - 1, text_.size());
        // The hand-edited files' most common slip gets its own words.
        const bool closer =
            what.starts_with("unexpected ']'") || what.starts_with("unexpected '}'");
        if (closer) {
            std::size_t i = at;
            while (i > 0 && (text_[i - 1] == ' ' || text_[i - 1] == '\t' || text_[i - 1] == '\n' ||
                             text_[i - 1] == '\r'))
                --i;
            if (i > 0 && text_[i - 1] == ',')
                what = what[12] == ']' ? "trailing comma in array" : "trailing comma in object";
        }
        return Fail(at, what);
    }

  private:
    // Deep enough for any catalogue, shallow enough that a hostile file cannot blow the stack
    // when the document is taken apart.
    static constexpr std::size_t kMaxDepth = 64;
    static constexpr std::size_t kScanKeys = 16;

    // An open array or object; an object's keys once it has grown past kScanKeys.
    struct Level {
        JsonValue* value = nullptr;
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };

    // The opening quote of the string whose closing quote was the last character read. Inside
    // a string a quote only appears escaped, behind an odd run of backslashes.
    std::size_t StringStart() const {
        std::size_t i = read_ >= 2 ? read_ - 2 : 0;
        while (i > 0) {
            if (text_[i] == '"') {
                std::size_t slashes = 0;
                while (i > slashes && text_[i - 1 - slashes] == '\\') ++slashes;
                if (slashes % 2 == 0) return i;
            }
            --i;
        }
        return 0;
    }

    bool Number(double v, bool integral) {
        std::size_t i = read_ == 0 ? 0 : read_ - 1;
        if (i < text_.size() && !NumberChar(text_[i]) && i > 0) --i;
        while (i > 0 && NumberChar(text_[i - 1])) --i;
        JsonValue* value = Scalar(i, JsonValue::Type::Number);
        if (!value) return false;
        value->number_ = v;
        value->integral_ = integral;
        return true;
    }

    // The slot the next value goes into: the root, the member whose key came last, or a new
    // item of the open array.
    JsonValue* Slot() {
        if (stack_.empty()) return root_;
        JsonValue& parent = *stack_.back().value;
        if (parent.type_ == JsonValue::Type::Object) return &parent.members_.back().second;
        parent.items_.emplace_back();
        return &parent.items_.back();
    }

    JsonValue* Scalar(std::size_t offset, JsonValue::Type type) {
        if (++values_ > JsonValue::kMaxValues) {
            Fail(offset, "more than " + std::to_string(JsonValue::kMaxValues) +
                             " values, the most a document may hold");
            return nullptr;
        }
        JsonValue* v = Slot();
        v->type_ = type;
        Place(*v, offset);
        return v;
    }

    bool Open(JsonValue::Type type) {
        const std::size_t at = read_ == 0 ? 0 : read_ - 1;
        if (stack_.size() >= kMaxDepth)
            return Fail(at, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        JsonValue* v = Scalar(at, type);
        if (!v) return false;
        stack_.push_back({v, nullptr});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    void Place(JsonValue& v, std::size_t offset) const { Where(offset, v.line_, v.column_); }

    void Where(std::size_t offset, int& line, int& column) const {
        std::size_t l = 0, hi = lineStarts_.size();
        while (hi - l > 1) {
            const std::size_t mid = (l + hi) / 2;
            (lineStarts_[mid] <= offset ? l : hi) = mid;
        }
        line = static_cast<int>(l) + 1;
        column = static_cast<int>(offset - lineStarts_[l]) + 1;
    }

    bool Fail(std::size_t offset, std::string message) {
        Where(offset, error_.line, error_.column);
        error_.message = std::move(message);
        return false;
    }

    std::string_view text_;
    JsonValue::ParseError& error_;
    std::vector<std::size_t> lineStarts_;
    std::size_t read_ = 0;
    JsonValue* root_ = nullptr;
    std::vector<Level> stack_;
    std::size_t values_ = 0;
};

bool JsonValue::Parse(std::string_view text, JsonValue& out, ParseError& error) {
    out = JsonValue{};
    error = ParseError{};
    if (text.size() > kMaxTextBytes) {
        error = {1, 1,
                 "larger than " + std::to_string(kMaxTextBytes >> 20) +
                     " MiB, the most a document may be"};
        return false;
    }
    JsonParser parser(text, error);
    if (parser.ParseDocument(out)) return true;
    out = JsonValue{};
    return false;
}

std::string JsonValue::Place(std::string_view file, const JsonValue& value) {
    return std::string(file) + ":" + std::to_string(value.line()) + ":" +
           std::to_string(value.column()) + ": ";
}

bool JsonValue::ParseObject(std::string_view text, std::string_view file, JsonValue& out,
                            std::string& problem) {
    ParseError error;
    if (!Parse(text, out, error)) {
        problem = std::string(file) + ":" + std::to_string(error.line) + ":" +
                  std::to_string(error.column) + ": " + error.message;
        return false;
    }
    if (out.isObject()) return true;
    problem = Place(file, out) + "expected an object";
    out = JsonValue{};
    return false;
}

bool JsonValue::ReadFile(const std::string& path, std::string& text, std::string& problem) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        problem = "cannot be opened";
        return false;
    }
    text.clear();
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (text.size() + n > kMaxTextBytes) {
            problem = "is larger than " + std::to_string(kMaxTextBytes >> 20) +
                      " MiB, the most a data file may be";
            text.clear();
            return false;
        }
        text.append(buf, n);
    }
    if (std::ferror(f.get())) {
        problem = "cannot be read";
        text.clear();
        return false;
    }
    return true;
}

bool JsonValue::isInteger() const {
    return type_ == Type::Number && integral_ &&
           number_ >= static_cast<double>(std::numeric_limits<int>::min()) &&
           number_ <= static_cast<double>(std::numeric_limits<int>::max());
}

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
    return "a value";
}

}  // namespace platform
