/*
 * Boils a run's JSON Lines trace down to a few lines of text. One pass over the records sorts them
 * by their "ev" field into tallies, and the report is written from those tallies once the input
 * ends. Record order matters: a shot is credited to the fire mode set by the latest mode click
 * before it, and the play time is that of the last record read. Weapons are listed in the order
 * they first sounded, ad formats in alphabetical order.
 */
#include "sim/TraceAccount.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/JsonValue.h"

namespace app {
using platform::JsonValue;

namespace {

// A missing key and a value of another type both read as an empty string, so an incomplete record
// is still processed.
std::string Str(const JsonValue& v, std::string_view key) {
    const JsonValue* m = v.Find(key);
    return m && m->isString() ? m->string() : std::string();
}

double Num(const JsonValue& v, std::string_view key) {
    const JsonValue* m = v.Find(key);
    return m && m->isNumber() ? m->number() : 0.0;
}

std::string Plural(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// What one sound source did. An entry is made only when a clip is about to be counted, so in the
// report no weapon has an empty clip map.
struct Weapon {
    std::string name;
    std::map<std::string, int> clips;
    // Shots by the fire mode in effect when they were fired, in the order first used.
    std::vector<std::pair<std::string, int>> shotsByMode;
};

}  // namespace

std::string TraceAccount::FromTrace(std::istream& trace) {
    std::vector<Weapon> weapons;
    // Maps a source name to its index in weapons. An index stays valid when push_back moves the
    // elements; a pointer would not.
    std::map<std::string, std::size_t> byName;
    // The fire mode is the app's, shared by every gun; a run starts in Auto.
    std::string mode = "Auto";
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::map<std::string, int> adsShown;
    int vibrations = 0, torch = 0, shakes = 0, clicks = 0, views = 0, toasts = 0, events = 0,
        infos = 0;
    long frames = 0;
    double seconds = 0.0;
    bool quit = false;

    for (std::string line; std::getline(trace, line);) {
        JsonValue r;
        JsonValue::ParseError error;
        if (!JsonValue::Parse(line, r, error) || !r.isObject()) continue;
        // Each record overwrites both figures, including the sounds skipped below, so the last one
        // gives the length of the run. A record without "f" or "t" sets that figure to zero.
        frames = static_cast<long>(Num(r, "f"));
        seconds = Num(r, "t");
        const std::string ev = Str(r, "ev");
        if (ev == "sound") {
            // The menus' cues and music are counted with the menus, not as a weapon.
            const std::string clip = Str(r, "clip");
            if (clip == "view" || clip == "click" || clip == "music") continue;
            // So are the music director's layers, which name their track.
            if (r.Find("track")) continue;
            std::string source = Str(r, "source");
            // Cuts from the marker to the end, so "Rifle(Clone)" and "Rifle" are counted as one
            // weapon.
            if (const auto p = source.find("(Clone)"); p != std::string::npos) source.erase(p);
            // The current size is the index the new entry will get, which holds because the
            // push_back follows at once. For a known name nothing is inserted and the stored index
            // is used.
            auto [it, fresh] = byName.try_emplace(source, weapons.size());
            if (fresh) weapons.push_back({source, {}, {}});
            Weapon& w = weapons[it->second];
            const std::string what = Str(r, "clip");
            ++w.clips[what];
            if (what == "shot") {
                // A linear search in a vector rather than a map keeps the modes in order of first
                // use. A new mode is inserted at the end with zero, and the increment below counts
                // its first shot.
                auto m = std::find_if(w.shotsByMode.begin(), w.shotsByMode.end(),
                                      [&](const auto& e) { return e.first == mode; });
                if (m == w.shotsByMode.end()) m = w.shotsByMode.insert(m, {mode, 0});
                ++m->second;
            }
        } else if (ev == "click") {
            ++clicks;
            const std::string object = Str(r, "object");
            // The prefix is 8 characters long, so a click on "FireModeAuto" sets the mode to
            // "Auto". The toggle shares the prefix but names no mode, so it is left out.
            if (object.rfind("FireMode", 0) == 0 && object != "FireModeToggle")
                mode = object.substr(8);
        } else if (ev == "view") {
            ++views;
        } else if (ev == "toast") {
            ++toasts;
        } else if (ev == "vibrate") {
            ++vibrations;
        } else if (ev == "torch") {
            ++torch;
        } else if (ev == "shake") {
            ++shakes;
        } else if (ev == "log") {
            const std::string level = Str(r, "level");
            (level == "error" ? errors : messages).push_back(level + ": " + Str(r, "msg"));
            // Any level other than "error" counts here, so this equals the size of messages.
            infos += level == "error" ? 0 : 1;
        } else if (ev == "ad" && Str(r, "action") == "show") {
            ++adsShown[Str(r, "format")];
        } else if (ev == "analytics") {
            ++events;
        } else if (ev == "app" && Str(r, "state") == "quit") {
            quit = true;
        }
    }

    std::ostringstream out;
    char when[64];
    std::snprintf(when, sizeof when, "%.1f s", seconds);
    out << "Played " << when << " (" << frames << " frames, " << Plural(clicks, "click", "clicks")
        << ")" << (quit ? "" : ", stopped before the end") << ".\n";
    for (const Weapon& w : weapons) {
        // Looks up with find because the weapon is const; a clip that never sounded counts as
        // zero, and its phrase is then left out.
        auto count = [&](const char* clip) {
            const auto it = w.clips.find(clip);
            return it == w.clips.end() ? 0 : it->second;
        };
        std::vector<std::string> did;
        // Two shots in Auto and then one in a mode X give "3 shots (Auto 2, X 1)".
        if (int n = count("shot")) {
            std::string shots = Plural(n, "shot", "shots") + " (";
            for (std::size_t i = 0; i < w.shotsByMode.size(); ++i)
                shots += (i ? ", " : "") + w.shotsByMode[i].first + " " +
                         std::to_string(w.shotsByMode[i].second);
            did.push_back(shots + ")");
        }
        if (int n = count("reload")) did.push_back(Plural(n, "reload", "reloads"));
        if (int n = count("charge_up")) did.push_back("charged up " + Plural(n, "time", "times"));
        if (int n = count("activation")) did.push_back("activated " + Plural(n, "time", "times"));
        if (int n = count("charge_down"))
            did.push_back("switched off " + Plural(n, "time", "times"));
        if (int n = count("recharge")) did.push_back("recharged " + Plural(n, "time", "times"));
        // Reached when the source played only clips other than those named above.
        if (did.empty()) did.push_back("no sound of its own");
        out << "  " << w.name << ": ";
        for (std::size_t i = 0; i < did.size(); ++i) out << (i ? ", " : "") << did[i];
        out << "\n";
    }
    if (views + toasts > 0)
        out << "  Menus: " << Plural(views, "view change", "view changes") << ", "
            << Plural(toasts, "toast", "toasts") << "\n";
    if (vibrations + torch + shakes > 0)
        out << "  Feedback: " << Plural(vibrations, "vibration", "vibrations")
            << ", torch switched " << Plural(torch, "time", "times") << ", "
            << Plural(shakes, "camera shake", "camera shakes") << "\n";
    if (!adsShown.empty() || events > 0) {
        out << "  Ads shown:";
        if (adsShown.empty()) out << " none";
        for (const auto& [format, n] : adsShown) out << " " << format << " " << n;
        out << "; " << Plural(events, "analytics event", "analytics events") << "\n";
    }
    // The ad stack logs a lot; a long story of info lines is left to the trace.
    constexpr std::size_t kInfoLines = 5;
    // Errors are printed in full whatever their number; only the other messages are cut. Five of
    // those are listed, six become the single line "Log: 6 info lines (see the trace)".
    for (const std::string& m : errors) out << "  Log " << m << "\n";
    if (messages.size() <= kInfoLines)
        for (const std::string& m : messages) out << "  Log " << m << "\n";
    else
        out << "  Log: " << Plural(infos, "info line", "info lines") << " (see the trace)\n";
    return out.str();
}

}  // namespace app
