/*
 * Builds the list of default values for remote configuration, all held as text. LoadFile reads the
 * file and passes it to LoadText, which starts from BuiltIn and lets Put override or append one
 * entry at a time. A bad entry is skipped with a message while the others still count, and
 * LoadFile logs the messages at the end.
 */
#include "app/data/RemoteDefaults.h"

#include "platform/core/JsonValue.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceIds.h"

namespace app {
using platform::JsonValue;

namespace {

std::string At(std::string_view file, const JsonValue& v) {
    return JsonValue::Place(file, v);
}

// The file's keys are unique (the reader refuses duplicates), so a key can only meet one of
// the built-in entries at the front; looking no further keeps a long file linear.
void Put(RemoteDefaults::Defaults& d, std::size_t builtIn, const std::string& key,
         std::string value) {
    // A file with "removeCoin" rewrites the first entry in place and the list stays at three; a
    // new key makes it four.
    for (std::size_t i = 0; i < builtIn; ++i)
        if (d[i].key == key) {
            d[i].value = std::move(value);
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
    // Must be taken before the loop, as the list grows with each new key.
    const std::size_t builtIn = out.size();
    JsonValue doc;
    std::string problem;
    if (!JsonValue::ParseObject(text, fileName, doc, problem)) {
        problems.push_back(problem + "; the built-in defaults stay in effect");
        return out;
    }
    for (const auto& [key, value] : doc.members()) {
        // Keys reach the service as they stand: keep them to plain names.
        bool plain = !key.empty() && key.size() <= 256;
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // fail the test, refusing keys with non-ASCII letters.
        for (const char c : key) plain = plain && static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
        if (!plain) {
            problems.push_back(At(fileName, value) + "'" + platform::LogSafe(key) +
                               "': a key is 1 to 256 characters without spaces or control "
                               "characters; entry skipped");
            continue;
        }
        // Booleans are stored as the words "true" and "false", the form the built-in entries use;
        // a number is refused, not converted.
        if (value.isBool())
            Put(out, builtIn, key, value.boolean() ? "true" : "false");
        else if (value.isString())
            Put(out, builtIn, key, value.string());
        else
            problems.push_back(At(fileName, value) + platform::LogSafe(key) +
                               ": expected text or a boolean, found " +
                               std::string(JsonValue::TypeName(value.type())) + "; entry skipped");
    }
    return out;
}

RemoteDefaults::Defaults RemoteDefaults::LoadFile(const std::string& path) {
    std::vector<std::string> problems;
    Defaults out = BuiltIn();
    std::string text, problem;
    if (!JsonValue::ReadFile(path, text, problem))
        problems.push_back(path + ": " + problem + "; the built-in defaults stay in effect");
    else
        out = LoadText(text, path, problems);
    for (const std::string& p : problems) platform::Log::Error(p);
    return out;
}

}  // namespace app
