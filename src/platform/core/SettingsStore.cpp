/*
 * Holds int, float and string settings in memory and moves them as one checksummed text to and
 * from a medium. Load parses the text into a scratch map and takes it over only when the whole of
 * it is good; otherwise the medium is asked to put the text aside. The setters go through Put,
 * which raises dirty_ only on a real change, and Save writes only while that flag is up. Two
 * states left by Load hold a save back: fileProblem_ after a failed read, and damagedInPlace_
 * while damaged text still sits in its place.
 */
#include "platform/core/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace platform {

// SetInt and GetInt speak int while the variant and the text hold std::int32_t; equal sizes keep
// that exchange lossless.
static_assert(sizeof(int) == sizeof(std::int32_t));

namespace {

constexpr std::string_view kHeader = "weaponsim-settings 1";
// Lets Parse tell a settings text of another version from text that is no settings file at all.
constexpr std::string_view kHeaderPrefix = "weaponsim-settings ";
constexpr std::string_view kChecksumPrefix = "checksum ";

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Without the cast, a signed char of 0x80 or more would be sign-extended and flip the
        // upper bits too, giving another sum on other platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Pads with zeros to `digits`, so 0x1f with 8 digits gives "0000001f". The parser insists on
// exactly 8 digits for a float and 16 for the checksum. The buffer has room for the 16 digits a
// 64-bit value can need.
std::string Hex(std::uint64_t v, int digits) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

// Fields are space-separated, so anything that could split a line or a field is escaped;
// bytes >= 0x80 stay raw so UTF-8 text remains readable in the file.
void AppendEscaped(std::string& out, std::string_view s) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        // '%' has to be escaped as well, or Unescape would take a literal one for the start of a
        // code: "a b%" becomes "a%20b%25".
        if (b <= 0x20 || b == 0x7f || c == '%') {
            out += '%';
            out += kDigits[b >> 4];
            out += kDigits[b & 0xf];
        } else {
            out += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses AppendEscaped. On false, `out` holds whatever was decoded before the bad code, so
// callers drop it.
bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: "%41" passes with i = 0 and size 3, while "%4" is refused.
        if (i + 2 >= s.size()) return false;
        const int hi = HexDigit(s[i + 1]);
        const int lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// True only if the number takes up all of `s`. from_chars stops quietly at the first character
// that doesn't fit, so "12x" is caught by the end check; a value too large for T is caught by
// `ec`.
template <class T>
bool ParseWhole(std::string_view s, T& out, int base = 10) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc{} && end == s.data() + s.size();
}

// Reads one "tag key value" line, such as "i lives 3". An empty key or an empty string value is
// valid, since only the two separating spaces are required.
template <class Map>
bool ParseEntry(std::string_view line, Map& into) {
    const std::size_t a = line.find(' ');
    if (a == std::string_view::npos) return false;
    const std::size_t b = line.find(' ', a + 1);
    if (b == std::string_view::npos) return false;
    const std::string_view tag = line.substr(0, a);
    const std::string_view rawKey = line.substr(a + 1, b - a - 1);
    const std::string_view rawValue = line.substr(b + 1);
    // Spaces inside a value are written as %20, so a third raw space means the line is malformed.
    if (rawValue.find(' ') != std::string_view::npos) return false;

    std::string key;
    if (!Unescape(rawKey, key)) return false;
    typename Map::mapped_type value;
    if (tag == "i") {
        std::int32_t i = 0;
        if (!ParseWhole(rawValue, i)) return false;
        value = i;
    } else if (tag == "f") {
        std::uint32_t bits = 0;
        // Floats travel as their bit pattern, 1.0f as "3f800000", so they come back exactly, with
        // no decimal rounding.
        if (rawValue.size() != 8 || !ParseWhole(rawValue, bits, 16)) return false;
        value = BitCast<float>(bits);
    } else if (tag == "s") {
        std::string s;
        if (!Unescape(rawValue, s)) return false;
        value = std::move(s);
    } else {
        return false;
    }
    // A duplicate is never written, so it means the file was altered.
    return into.emplace(std::move(key), std::move(value)).second;
}

// Returns what is wrong with the text, or "" when it parsed.
template <class Map>
std::string Parse(std::string_view text, Map& into) {
    if (text.empty()) return "is empty";
    const std::string_view header = text.substr(0, text.find('\n'));
    if (header != kHeader) {
        if (header.starts_with(kHeaderPrefix))
            return "has unsupported version '" +
                   std::string(header.substr(kHeaderPrefix.size(), 32)) + "'";
        return "has a bad header line";
    }
    // A file cut just before its final newline still verifies: keep it.
    std::string completed;
    const bool cutShort = text.back() != '\n';
    if (cutShort) {
        completed.reserve(text.size() + 1);
        completed.append(text).push_back('\n');
        text = completed;
    }
    // Starting at size - 2 steps over the final newline to find the one before the last line. If
    // there is none, npos + 1 wraps to 0, which the next check reports as truncated. The header
    // check above guarantees the text is long enough for the subtraction.
    const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    if (lastStart <= header.size()) return "is truncated (no checksum line)";
    const std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
    if (!last.starts_with(kChecksumPrefix))
        return cutShort ? "is truncated (last line incomplete)" : "is truncated (no checksum line)";
    std::uint64_t stored = 0;
    const std::string_view digits = last.substr(kChecksumPrefix.size());
    if (digits.size() != 16 || !ParseWhole(digits, stored, 16))
        return cutShort ? "is truncated (last line incomplete)" : "has a malformed checksum line";
    // The sum covers everything before the checksum line, header and newlines included, just as
    // Serialize computes it.
    const std::uint64_t actual = Fnv1a64(text.substr(0, lastStart));
    if (stored != actual)
        return "fails its checksum (stored " + std::string(digits) + ", computed " +
               Hex(actual, 16) + ")";

    std::size_t pos = header.size() + 1;
    int lineNo = 2;
    while (pos < lastStart) {
        // Always finds a newline, because the byte before lastStart is one.
        const std::size_t end = text.find('\n', pos);
        if (!ParseEntry(text.substr(pos, end - pos), into))
            return "has a malformed line " + std::to_string(lineNo);
        pos = end + 1;
        ++lineNo;
    }
    return {};
}

// Sorting by key makes equal settings give identical text, whatever order the map iterates in.
// Pointers are sorted so that no entry is copied.
template <class Map>
std::string Serialize(const Map& values) {
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(values.size());
    for (const auto& e : values) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string out;
    out += kHeader;
    out += '\n';
    for (const auto* e : entries) {
        const auto& v = e->second;
        // The tags depend on the variant's order: int, float, string. ParseEntry must know the
        // same letters.
        out += v.index() == 0 ? "i " : v.index() == 1 ? "f " : "s ";
        AppendEscaped(out, e->first);
        out += ' ';
        if (const auto* i = std::get_if<std::int32_t>(&v))
            out += std::to_string(*i);
        else if (const auto* f = std::get_if<float>(&v))
            out += Hex(BitCast<std::uint32_t>(*f), 8);
        else
            AppendEscaped(out, std::get<std::string>(v));
        out += '\n';
    }
    const std::uint64_t sum = Fnv1a64(out);
    out += kChecksumPrefix;
    out += Hex(sum, 16);
    out += '\n';
    return out;
}

bool SameValue(const std::variant<std::int32_t, float, std::string>& a,
               const std::variant<std::int32_t, float, std::string>& b) {
    // A change of type counts as a change: int 1 and float 1.0 differ.
    if (a.index() != b.index()) return false;
    // Bit comparison: -0 vs 0 and NaN payloads are changes worth saving.
    if (const auto* f = std::get_if<float>(&a))
        return BitCast<std::uint32_t>(*f) == BitCast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

// An empty path sets up no medium, so Load does nothing and Save reports success without writing.
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    fileMedium_ = std::make_unique<FileMedium>(file_);
    medium_ = fileMedium_.get();
}

// The medium is borrowed, not owned: it must outlive its use by this store.
SettingsStore::SettingsStore(SettingsMedium& medium) : medium_(&medium) {}

SettingsStore::~SettingsStore() {
    if (current_ == this) current_ = nullptr;
}

// Null both for a missing key and for a value of another type; nothing is converted, so GetInt on
// a stored float returns the default. The pointer is good only until the entry is changed or
// removed.
template <class T>
const T* SettingsStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    const auto* v = Find<std::int32_t>(key);
    return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const auto* v = Find<float>(key);
    return v ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(def);
}

// Ignores the type, so it can be true while a getter of another type still returns its default.
bool SettingsStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

// Setting an equal value leaves dirty_ alone, which spares the next Save a write.
void SettingsStore::Put(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        return;
    }
    dirty_ = true;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    TraceEvent("prefs").Str("key", key).Int("value", value);
    Put(key, Value(value));
}
void SettingsStore::SetFloat(std::string_view key, float value) {
    TraceEvent("prefs").Str("key", key).Num("value", value);
    Put(key, Value(value));
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    TraceEvent("prefs").Str("key", key).Str("value", value);
    // The alternative is named because a string_view does not convert to std::string implicitly.
    Put(key, Value(std::in_place_type<std::string>, value));
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Cuts the store off from its medium but keeps the values in memory; from then on Save returns
// true without writing.
void SettingsStore::ForgetFile() {
    file_.clear();
    medium_ = nullptr;
    fileProblem_.clear();
    damagedInPlace_ = false;
    damage_.clear();
}

void SettingsStore::Error(const std::string& msg) {
    Log::Error(msg);
    if (errorSink_) errorSink_(msg);
}

// Text that cannot be read is left alone and never written over; damaged text is reported
// and kept aside, and the store starts empty.
void SettingsStore::Load() {
    if (!medium_) return;
    // Values set but not yet saved are lost here, so load before setting.
    values_.clear();
    dirty_ = false;
    damagedInPlace_ = false;
    damage_.clear();
    fileProblem_.clear();
    try {
        std::string error;
        const std::optional<std::string> text = medium_->Read(error);
        if (!text) {
            // No text and no error means nothing is stored yet: the store starts empty without a
            // message.
            if (error.empty()) return;
            fileProblem_ = medium_->Name() + " " + medium_->ReadProblem(error);
            Error("settings: " + fileProblem_ +
                  "; it is left as it is and settings will not be saved");
            return;
        }
        // Parse may fill part of the map before it meets a bad line; the scratch map keeps such
        // leftovers out of values_.
        Map parsed;
        const std::string problem = Parse(*text, parsed);
        if (problem.empty()) {
            values_ = std::move(parsed);
        } else if (!KeepAside(problem)) {
            damagedInPlace_ = true;
            damage_ = problem;
        }
    } catch (const std::exception& e) {
        values_.clear();
        Error("settings: loading " + medium_->Name() + " failed: " + e.what());
    }
}

bool SettingsStore::KeepAside(const std::string& problem) {
    std::string error;
    const std::string aside = medium_->KeepAside(error);
    if (!aside.empty()) {
        Error("settings: " + medium_->Name() + " " + problem + "; kept it as " + aside +
              " and started with empty settings");
        return true;
    }
    Error("settings: " + medium_->Name() + " " + problem + "; could not move it aside (" + error +
          "), so it will not be overwritten");
    return false;
}

bool SettingsStore::Save() {
    if (!medium_ || !dirty_) return true;
    // Set in advance so that every failing return below leaves it raised; only a completed write
    // clears it. dirty_ also stays up on failure, so the next Save tries again.
    lastSaveFailed_ = true;
    const std::string name = medium_->Name();
    auto fail = [&](const std::string& why) {
        Error("settings: cannot save " + name + ": " + why);
        return false;
    };
    if (!fileProblem_.empty()) {
        Error("settings: cannot save: " + fileProblem_);
        return false;
    }
    std::string error;
    if (!medium_->CheckWritable(error)) return fail(error);
    if (damagedInPlace_) {
        // The folder may have become writable since: try the move again.
        if (medium_->HoldsText() && !KeepAside(damage_)) return fail(medium_->StillInPlace());
        damagedInPlace_ = false;
        damage_.clear();
    }
    std::string text;
    try {
        // The whole text is built before Write is called, so a failure here leaves the stored text
        // untouched.
        text = Serialize(values_);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!medium_->Write(text, error)) return fail(error.empty() ? "write failed" : error);
    dirty_ = false;
    lastSaveFailed_ = false;
    return true;
}

}  // namespace platform
