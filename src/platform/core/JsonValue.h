// A small JSON document: one value with its children, each knowing the line and column where
// it started, so that a reader can point at the offending spot of a hand-edited file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class JsonValue {
  public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    struct ParseError {
        int line = 0;
        int column = 0;
        std::string message;
    };

    // The whole text must be one value, optionally surrounded by white space. Duplicate keys
    // are an error: a hand-edited catalogue would otherwise silently keep one of them.
    // A document is bounded: past kMaxTextBytes of text or kMaxValues values it is refused,
    // since what reads it (our data files, trace lines) is small and a hostile one must not
    // cost the memory of millions of values.
    static bool Parse(std::string_view text, JsonValue& out, ParseError& error);
    static constexpr std::size_t kMaxTextBytes = 4u << 20;
    static constexpr std::size_t kMaxValues = 200'000;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }
    // A number without fraction or exponent in its text, within the 32-bit range.
    bool isInteger() const;

    bool boolean() const { return bool_; }
    double number() const { return number_; }
    const std::string& string() const { return string_; }
    const std::vector<JsonValue>& items() const { return items_; }
    const std::vector<std::pair<std::string, JsonValue>>& members() const { return members_; }
    const JsonValue* Find(std::string_view key) const;

    int line() const { return line_; }
    int column() const { return column_; }

    static std::string_view TypeName(Type type);

    // For the data files' loaders. "FILE:LINE:COL: " of a value.
    static std::string Place(std::string_view file, const JsonValue& value);
    // Parses a whole file's text that must be one object; otherwise `problem` is
    // "FILE:LINE:COL: what is wrong".
    static bool ParseObject(std::string_view text, std::string_view file, JsonValue& out,
                            std::string& problem);
    // The file's bytes, read no further than kMaxTextBytes (a pipe may never end); false
    // with `problem` ("cannot be opened", "cannot be read", "is larger than 4 MiB, ...").
    static bool ReadFile(const std::string& path, std::string& text, std::string& problem);

  private:
    friend class JsonParser;

    Type type_ = Type::Null;
    bool bool_ = false;
    bool integral_ = false;
    double number_ = 0.0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
    int line_ = 1;
    int column_ = 1;
};

}  // namespace platform
