/*
 * Turns a JSON object of key to value into a list of text defaults laid over a built-in list.
 * Loading starts from the built-in entries and overwrites or appends one key at a time, so a bad
 * entry costs only itself, while unreadable input leaves the built-in list whole. Problems are
 * collected as text with file, line and column; the file loader logs them.
 */
#include "app/RemoteDefaults.h"

#include <fstream>
#include <sstream>

#include "app/JsonValue.h"
#include "platform/core/Log.h"

namespace app {
namespace {

std::string At(std::string_view file, const JsonValue& v) {
    std::ostringstream s;
    s << file << ':' << v.line() << ':' << v.column() << ": ";
    return s.str();
}

// Replaces in place, so a key appears once in the list and an overridden built-in entry keeps its
// position.
void Put(RemoteDefaults::Defaults& d, const std::string& key, std::string value) {
    for (auto& entry : d)
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    d.push_back({key, std::move(value)});
}

}  // namespace

RemoteDefaults::Defaults RemoteDefaults::BuiltIn() {
    return {{"removeCoin", "0"}, {"openAdsSplash", "true"}, {"interSplash", "false"}};
}

RemoteDefaults::Defaults RemoteDefaults::LoadText(std::string_view text, std::string_view fileName,
                                                  std::vector<std::string>& problems) {
    Defaults out = BuiltIn();
    JsonValue doc;
    JsonValue::ParseError error;
    if (!JsonValue::Parse(text, doc, error)) {
        std::ostringstream s;
        s << fileName << ':' << error.line << ':' << error.column << ": " << error.message
          << "; the built-in defaults stay in effect";
        problems.push_back(s.str());
        return out;
    }
    if (!doc.isObject()) {
        problems.push_back(At(fileName, doc) + "expected an object of key to value; the " +
                           "built-in defaults stay in effect");
        return out;
    }
    for (const auto& [key, value] : doc.members()) {
        // Keys reach the service as they stand: keep them to plain names.
        bool plain = !key.empty() && key.size() <= 256;
        // The cast matters where char is signed: bytes from 0x80 up would turn negative and fail
        // the test, and UTF-8 keys with them.
        for (const char c : key) plain = plain && static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
        if (!plain) {
            problems.push_back(At(fileName, value) + "'" + key +
                               "': a key is 1 to 256 characters without spaces or control "
                               "characters; entry skipped");
            continue;
        }
        // Values are carried as text, so true and "true" give the same entry. A bare number is
        // reported instead: removeCoin given as 5 keeps its built-in "0", given as "5" it changes.
        if (value.isBool())
            Put(out, key, value.boolean() ? "true" : "false");
        else if (value.isString())
            Put(out, key, value.string());
        else
            problems.push_back(At(fileName, value) + key + ": expected text or a boolean, found " +
                               std::string(JsonValue::TypeName(value.type())) + "; entry skipped");
    }
    return out;
}

RemoteDefaults::Defaults RemoteDefaults::LoadFile(const std::string& path) {
    std::vector<std::string> problems;
    Defaults out = BuiltIn();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(path + ": cannot be opened; the built-in defaults stay in effect");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        // The path doubles as the file name that prefixes each problem.
        out = LoadText(text.str(), path, problems);
    }
    for (const std::string& p : problems) platform::Log::Error(p);
    return out;
}

}  // namespace app
