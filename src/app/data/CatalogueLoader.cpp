/*
 * Turns the JSON text of the weapon catalogue into Gun and Saber records, or refuses it at the
 * first fault. LoadFile reads the text and passes it to LoadText, which parses it and lets one
 * Reader walk the document from Root through List and the record readers down to single values. A
 * failed check writes its message to the shared error string and returns false, and the callers
 * chain checks with && and ||, so the failure unwinds straight back to LoadText. The records
 * gather in a local catalogue that replaces the caller's only after the whole walk has succeeded.
 */
#include "app/data/CatalogueLoader.h"

#include <initializer_list>
#include <set>
#include <sstream>

#include "platform/core/JsonValue.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceIds.h"

namespace app {
using platform::JsonValue;

namespace {

using platform::Color;
using platform::Gradient;
using platform::MinMaxGradient;

// Walks the document with a path for the messages; every check stops at the first fault.
class Reader {
  public:
    // Keeps a view of the file name and a reference to the error string, so both must outlive the
    // reader.
    Reader(std::string_view file, std::string& error) : file_(file), error_(error) {}

    bool FailAt(const JsonValue& at, const std::string& path, const std::string& what) {
        std::ostringstream s;
        s << file_ << ':' << at.line() << ':' << at.column() << ": ";
        if (!path.empty()) s << path << ": ";
        s << what;
        error_ = s.str();
        return false;
    }

    // Comes before any read of the value as that type; the readers below rely on it before they
    // touch items, members or numbers.
    bool Expect(const JsonValue& v, const std::string& path, JsonValue::Type type) {
        if (v.type() == type) return true;
        return FailAt(v, path,
                      "expected " + std::string(JsonValue::TypeName(type)) + ", found " +
                          std::string(JsonValue::TypeName(v.type())));
    }

    // Unknown fields are refused so that a misspelt optional field is not silently ignored.
    bool Known(const JsonValue& obj, const std::string& path,
               std::initializer_list<std::string_view> keys) {
        // Looks at the object's own members only; nested objects get their own call with their own
        // list. Absent fields are no concern here, since Field reports those.
        for (const auto& [k, v] : obj.members()) {
            bool found = false;
            for (auto key : keys) found = found || key == k;
            if (!found) {
                // The key is text out of the file, so it goes through LogSafe before it becomes
                // part of the path and the message.
                const std::string safe = platform::LogSafe(k);
                return FailAt(v, Join(path, safe), "unknown field '" + safe + "'");
            }
        }
        return true;
    }

    // A missing field has no value whose line and column could be quoted, so the message names the
    // file and the enclosing object's path instead. On null the error is already written and the
    // caller just returns false. The pointer leads into the parsed document and is good only while
    // that document lives.
    const JsonValue* Field(const JsonValue& obj, const std::string& path, std::string_view key) {
        if (const JsonValue* v = obj.Find(key)) return v;
        std::ostringstream s;
        s << file_ << ": ";
        if (!path.empty()) s << path << ": ";
        s << "missing field '" << key << "'";
        error_ = s.str();
        return nullptr;
    }

    // Reads a required number; an absent field fails in Field, and the && then keeps the null from
    // being dereferenced.
    bool Float(const JsonValue& obj, const std::string& path, std::string_view key, float& out,
               float min, float max) {
        const JsonValue* v = Field(obj, path, key);
        return v && Number(*v, Join(path, key), out, min, max);
    }

    // Checks a value already in hand, which lets array elements and named fields share the same
    // test. `out` is written only on success.
    bool Number(const JsonValue& v, const std::string& path, float& out, float min, float max) {
        if (!Expect(v, path, JsonValue::Type::Number)) return false;
        // Both ends are allowed, so 0 and 1 are valid colour components. The test runs on the
        // parsed number, before it is narrowed to float.
        if (v.number() < min || v.number() > max)
            return FailAt(v, path, "must be between " + Text(min) + " and " + Text(max));
        out = static_cast<float>(v.number());
        return true;
    }

    // Checks the type, then that the number is whole, then its range, and converts last. A
    // capacity of 2.5 is therefore refused instead of being cut down to 2.
    bool Int(const JsonValue& obj, const std::string& path, std::string_view key, int& out, int min,
             int max) {
        const JsonValue* v = Field(obj, path, key);
        if (!v) return false;
        const std::string p = Join(path, key);
        if (!Expect(*v, p, JsonValue::Type::Number)) return false;
        if (!v->isInteger()) return FailAt(*v, p, "expected an integer");
        if (v->number() < min || v->number() > max)
            return FailAt(*v, p,
                          "must be between " + std::to_string(min) + " and " + std::to_string(max));
        // The bounds are ints themselves, so a number that got past them fits the cast.
        out = static_cast<int>(v->number());
        return true;
    }

    bool Bool(const JsonValue& obj, const std::string& path, std::string_view key, bool& out) {
        const JsonValue* v = Field(obj, path, key);
        if (!v || !Expect(*v, Join(path, key), JsonValue::Type::Bool)) return false;
        out = v->boolean();
        return true;
    }

    // An absent field succeeds and leaves `out` alone, so the record's default stands: a weapon
    // without "model" keeps hasModel true. A field that is there but not a boolean still fails.
    bool OptionalBool(const JsonValue& obj, const std::string& path, std::string_view key,
                      bool& out) {
        return !obj.Find(key) || Bool(obj, path, key, out);
    }

    // An empty string is a fault just like a missing one, which also means no weapon can have an
    // empty name.
    bool String(const JsonValue& obj, const std::string& path, std::string_view key,
                std::string& out) {
        const JsonValue* v = Field(obj, path, key);
        if (!v || !Expect(*v, Join(path, key), JsonValue::Type::String)) return false;
        if (v->string().empty()) return FailAt(*v, Join(path, key), "must not be empty");
        out = v->string();
        return true;
    }

    // [r, g, b] or [r, g, b, a], each in 0..1.
    bool ColorValue(const JsonValue& v, const std::string& path, Color& out) {
        if (!Expect(v, path, JsonValue::Type::Array)) return false;
        if (v.items().size() != 3 && v.items().size() != 4)
            return FailAt(v, path, "a colour is [r, g, b] or [r, g, b, a]");
        // The fourth slot starts at 1, so a colour without alpha is opaque: [0.2, 0.4, 0.6]
        // becomes (0.2, 0.4, 0.6, 1).
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < v.items().size(); ++i)
            if (!Number(v.items()[i], path + "[" + std::to_string(i) + "]", c[i], 0.0f, 1.0f))
                return false;
        // Assigned only after every component has passed, so a bad colour leaves the previous one
        // whole.
        out = Color{c[0], c[1], c[2], c[3]};
        return true;
    }

    bool ColorField(const JsonValue& obj, const std::string& path, std::string_view key,
                    Color& out) {
        const JsonValue* v = Field(obj, path, key);
        return v && ColorValue(*v, Join(path, key), out);
    }

    bool Vec3Field(const JsonValue& obj, const std::string& path, std::string_view key,
                   platform::Vec3& out) {
        const JsonValue* v = Field(obj, path, key);
        if (!v) return false;
        const std::string p = Join(path, key);
        if (!Expect(*v, p, JsonValue::Type::Array)) return false;
        // The exact size is settled first because the loop below indexes three items without
        // looking at the count again.
        if (v->items().size() != 3) return FailAt(*v, p, "a point is [x, y, z]");
        float c[3] = {};
        for (std::size_t i = 0; i < 3; ++i)
            if (!Number(v->items()[i], p + "[" + std::to_string(i) + "]", c[i], -1000.0f, 1000.0f))
                return false;
        out = {c[0], c[1], c[2]};
        return true;
    }

    // A particle start colour: a colour, {"twoColors": [a, b]} or
    // {"gradient": [{"time": t, "color": c}, ...]} with times rising in 0..1.
    bool StartColor(const JsonValue& obj, const std::string& path, std::string_view key,
                    MinMaxGradient& out) {
        const JsonValue* v = Field(obj, path, key);
        if (!v) return false;
        const std::string p = Join(path, key);
        // The JSON type picks the form: a bare array is one plain colour, while an object must
        // name its form with its single key.
        if (v->isArray()) {
            Color c;
            if (!ColorValue(*v, p, c)) return false;
            out = MinMaxGradient::FromColor(c);
            return true;
        }
        if (!v->isObject())
            return FailAt(*v, p, "expected a colour, {\"twoColors\": ...} or {\"gradient\": ...}");
        // Exactly one member guarantees that front() below exists, and refuses an object that
        // gives both forms, where neither could claim to win.
        if (v->members().size() != 1)
            return FailAt(*v, p, "give exactly one of 'twoColors' or 'gradient'");
        const auto& [form, body] = v->members().front();
        const std::string fp = Join(p, platform::LogSafe(form));
        if (form == "twoColors") {
            if (!Expect(body, fp, JsonValue::Type::Array)) return false;
            if (body.items().size() != 2) return FailAt(body, fp, "expected two colours");
            Color a, b;
            if (!ColorValue(body.items()[0], fp + "[0]", a) ||
                !ColorValue(body.items()[1], fp + "[1]", b))
                return false;
            out = MinMaxGradient::FromTwoColors(a, b);
            return true;
        }
        if (form == "gradient") {
            // Starts from a new Gradient because GradientValue appends keys and does not clear
            // what is there.
            Gradient g;
            if (!GradientValue(body, fp, g)) return false;
            out = MinMaxGradient::FromGradient(std::move(g));
            return true;
        }
        return FailAt(body, fp, "unknown colour form '" + platform::LogSafe(form) + "'");
    }

    // Splits each entry into a colour key and an alpha key at the same time. {"time": 0.5,
    // "color": [1, 0, 0, 0.25]} gives the colour (1, 0, 0, 1) at 0.5 and the alpha 0.25 at 0.5, so
    // the two lists grow in step.
    bool GradientValue(const JsonValue& v, const std::string& path, Gradient& out) {
        if (!Expect(v, path, JsonValue::Type::Array)) return false;
        if (v.items().size() < 2 || v.items().size() > 8)
            return FailAt(v, path, "a gradient has 2 to 8 keys");
        // Lies below the smallest allowed time, 0, so the first key passes the rising test
        // whatever its time.
        float last = -1.0f;
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            const JsonValue& k = v.items()[i];
            const std::string kp = path + "[" + std::to_string(i) + "]";
            if (!Expect(k, kp, JsonValue::Type::Object) || !Known(k, kp, {"time", "color"}))
                return false;
            float time = 0.0f;
            Color c;
            if (!Float(k, kp, "time", time, 0.0f, 1.0f) || !ColorField(k, kp, "color", c))
                return false;
            // Equal times fail as well: 0, 0.5, 0.5 stops at the third key. Find cannot give null
            // here, since Float has just read the same field.
            if (time <= last) return FailAt(*k.Find("time"), Join(kp, "time"), "times must rise");
            last = time;
            out.colorKeys.push_back({Color{c.r, c.g, c.b, 1.0f}, time});
            out.alphaKeys.push_back({c.a, time});
        }
        return true;
    }

    bool Shake(const JsonValue& obj, const std::string& path, std::string_view key,
               platform::CameraShakePreset& out) {
        const JsonValue* v = Field(obj, path, key);
        if (!v) return false;
        const std::string p = Join(path, key);
        if (!Expect(*v, p, JsonValue::Type::Object) ||
            !Known(*v, p, {"name", "magnitude", "roughness", "fadeIn", "fadeOut", "duration"}))
            return false;
        // Resets the preset first, so that an absent duration leaves the type's own default and
        // not a value from earlier use.
        out = {};
        if (!String(*v, p, "name", out.name) ||
            !Float(*v, p, "magnitude", out.magnitude, 0.0f, 10.0f) ||
            !Float(*v, p, "roughness", out.roughness, 0.0f, 100.0f) ||
            !Float(*v, p, "fadeIn", out.fadeInTime, 0.0f, 10.0f) ||
            !Float(*v, p, "fadeOut", out.fadeOutTime, 0.0f, 10.0f))
            return false;
        // Absent: a one-off bump; -1: lasts until faded out.
        return !v->Find("duration") || Float(*v, p, "duration", out.duration, -1.0f, 60.0f);
    }

    // Reads one gun for both the rifles and the scifi list. A new field has to be added to the
    // list of known names as well as to the reads below; with only the read, a file that supplies
    // it would be refused as having an unknown field.
    bool Gun(const JsonValue& v, const std::string& path, Catalogue::Gun& out) {
        if (!Expect(v, path, JsonValue::Type::Object) ||
            !Known(
                v, path,
                {"name", "model", "icon", "capacity", "fireRate", "flashScreen", "pitchVariation",
                 "projectileColor", "muzzleFlashColor", "shellColor", "shake", "sound"}))
            return false;
        if (!String(v, path, "name", out.name) || !OptionalBool(v, path, "model", out.hasModel) ||
            !ColorField(v, path, "icon", out.iconColor) ||
            !Int(v, path, "capacity", out.capacity, 1, 1000) ||
            !Float(v, path, "fireRate", out.fireRate, 0.01f, 10.0f) ||
            !Bool(v, path, "flashScreen", out.flashScreen) ||
            !Float(v, path, "pitchVariation", out.pitchVariation, 0.0f, 1.0f) ||
            !StartColor(v, path, "projectileColor", out.projectileColor) ||
            !StartColor(v, path, "muzzleFlashColor", out.muzzleFlashColor) ||
            !ColorField(v, path, "shellColor", out.shellColor) ||
            !Shake(v, path, "shake", out.shake))
            return false;
        const JsonValue* s = Field(v, path, "sound");
        if (!s) return false;
        const std::string sp = Join(path, "sound");
        Catalogue::GunSound& snd = out.sound;
        // The chain runs left to right and stops at the first fault, so the type check guards the
        // lookups after it. The lower bounds keep every clip longer than zero; for the reload this
        // also bounds the gun's reload time, which is the clip's length.
        return Expect(*s, sp, JsonValue::Type::Object) &&
               Known(*s, sp, {"baseFrequency", "noise", "shot", "reload", "refill", "drop"}) &&
               Float(*s, sp, "baseFrequency", snd.baseFrequency, 20.0f, 4000.0f) &&
               Float(*s, sp, "noise", snd.noise, 0.0f, 1.0f) &&
               Float(*s, sp, "shot", snd.shot, 0.05f, 2.0f) &&
               Float(*s, sp, "reload", snd.reload, 0.2f, 10.0f) &&
               Float(*s, sp, "refill", snd.refill, 0.05f, 2.0f) &&
               Float(*s, sp, "drop", snd.drop, 0.05f, 1.0f);
    }

    // Follows the same pattern as Gun, with the blades read in the middle; here too the known
    // names and the reads must be kept in step.
    bool Saber(const JsonValue& v, const std::string& path, Catalogue::Saber& out) {
        if (!Expect(v, path, JsonValue::Type::Object) ||
            !Known(v, path,
                   {"name", "model", "icon", "batteryCapacity", "speed", "activationTime",
                    "isColorChanging", "blades", "effectColor", "normalShake", "activatedShake",
                    "sound"}))
            return false;
        if (!String(v, path, "name", out.name) || !OptionalBool(v, path, "model", out.hasModel) ||
            !ColorField(v, path, "icon", out.iconColor) ||
            !Int(v, path, "batteryCapacity", out.batteryCapacity, 1, 600) ||
            !Int(v, path, "speed", out.speed, 1, 10000) ||
            !Float(v, path, "activationTime", out.activationTime, 0.0f, 60.0f) ||
            !Bool(v, path, "isColorChanging", out.isColorChanging))
            return false;
        const JsonValue* blades = Field(v, path, "blades");
        if (!blades) return false;
        const std::string bp = Join(path, "blades");
        if (!Expect(*blades, bp, JsonValue::Type::Array)) return false;
        if (blades->items().empty() || blades->items().size() > 4)
            return FailAt(*blades, bp, "a saber has 1 to 4 blades");
        // Blades are appended one by one, so leftovers in a reused record would otherwise add to
        // the count that was just checked.
        out.blades.clear();
        for (std::size_t i = 0; i < blades->items().size(); ++i) {
            const JsonValue& b = blades->items()[i];
            const std::string p = bp + "[" + std::to_string(i) + "]";
            // A new Blade for each turn, added to the record only when all its fields have passed.
            Catalogue::Blade blade;
            if (!Expect(b, p, JsonValue::Type::Object) ||
                !Known(b, p, {"start", "width", "color"}) ||
                !Vec3Field(b, p, "start", blade.start) ||
                !Float(b, p, "width", blade.width, 0.01f, 100.0f) ||
                !ColorField(b, p, "color", blade.color))
                return false;
            out.blades.push_back(blade);
        }
        if (!StartColor(v, path, "effectColor", out.effectColor) ||
            !Shake(v, path, "normalShake", out.normalShake) ||
            !Shake(v, path, "activatedShake", out.activatedShake))
            return false;
        const JsonValue* s = Field(v, path, "sound");
        if (!s) return false;
        const std::string sp = Join(path, "sound");
        Catalogue::SaberSound& snd = out.sound;
        // As with a gun's sound, all six fields are required, and the recharge bounds of 0.2 to 30
        // seconds are also bounds on how long a recharge takes.
        return Expect(*s, sp, JsonValue::Type::Object) &&
               Known(
                   *s, sp,
                   {"baseFrequency", "chargeUp", "hum", "chargeDown", "activation", "recharge"}) &&
               Float(*s, sp, "baseFrequency", snd.baseFrequency, 20.0f, 2000.0f) &&
               Float(*s, sp, "chargeUp", snd.chargeUp, 0.05f, 5.0f) &&
               Float(*s, sp, "hum", snd.hum, 0.2f, 5.0f) &&
               Float(*s, sp, "chargeDown", snd.chargeDown, 0.05f, 5.0f) &&
               Float(*s, sp, "activation", snd.activation, 0.05f, 5.0f) &&
               Float(*s, sp, "recharge", snd.recharge, 0.2f, 30.0f);
    }

    // Names key the weapon's sounds and icon, so two weapons may not share one.
    bool UniqueName(const JsonValue& entry, const std::string& path, const std::string& name) {
        // The set lasts as long as the reader, so a saber may not repeat a rifle's name either.
        // The comparison is exact: names that differ only in case count as two.
        if (names_.insert(name).second) return true;
        // The name is certain to be there, because List calls this only after the record's reader
        // has required it.
        return FailAt(*entry.Find("name"), Join(path, "name"),
                      "duplicate weapon name '" + platform::LogSafe(name) + "'");
    }

    // Reads one required array into `out`, with `readOne` as a pointer to the Reader method that
    // fills a single record. An empty array is accepted and adds nothing.
    template <typename Record, typename ReadOne>
    bool List(const JsonValue& root, std::string_view key, std::vector<Record>& out,
              ReadOne readOne) {
        const JsonValue* list = Field(root, "", key);
        if (!list) return false;
        const std::string path(key);
        if (!Expect(*list, path, JsonValue::Type::Array)) return false;
        for (std::size_t i = 0; i < list->items().size(); ++i) {
            const std::string p = path + "[" + std::to_string(i) + "]";
            // Each record starts from the defaults in Catalogue, so nothing carries over from the
            // entry before it.
            Record r;
            // The parentheses around this->*readOne are needed because a call binds tighter than
            // ->*. The record is read first, since UniqueName needs its name filled in.
            if (!(this->*readOne)(list->items()[i], p, r) ||
                !UniqueName(list->items()[i], p, r.name))
                return false;
            out.push_back(std::move(r));
        }
        return true;
    }

    // All three lists must be present, even if empty. They are read in this order whatever their
    // order in the file, so of two weapons sharing a name the one in the later list here is
    // reported.
    bool Root(const JsonValue& root, Catalogue& out) {
        return Expect(root, "", JsonValue::Type::Object) &&
               Known(root, "", {"rifles", "sabers", "scifi"}) &&
               List(root, "rifles", out.rifles, &Reader::Gun) &&
               List(root, "sabers", out.sabers, &Reader::Saber) &&
               List(root, "scifi", out.scifi, &Reader::Gun);
    }

  private:
    // Join("", "rifles") gives "rifles" and Join("rifles[0]", "sound") gives "rifles[0].sound";
    // the empty case avoids a leading dot.
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    // A stream prints the limit 0.05 as "0.05", where std::to_string would give "0.050000".
    static std::string Text(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    std::string_view file_;
    std::string& error_;
    std::set<std::string> names_;
};

}  // namespace

bool CatalogueLoader::LoadText(std::string_view text, std::string_view fileName, Catalogue& out,
                               std::string& error) {
    JsonValue doc;
    JsonValue::ParseError parseError;
    // A text that does not parse has no value for FailAt to point at, so the same message layout
    // is built here from the parser's own position.
    if (!JsonValue::Parse(text, doc, parseError)) {
        std::ostringstream s;
        s << fileName << ':' << parseError.line << ':' << parseError.column << ": "
          << parseError.message;
        error = s.str();
        return false;
    }
    Catalogue catalogue;
    Reader reader(fileName, error);
    if (!reader.Root(doc, catalogue)) return false;
    out = std::move(catalogue);
    // Wipes any message the caller's string held from before, so a successful load ends with an
    // empty error.
    error.clear();
    return true;
}

bool CatalogueLoader::LoadFile(const std::string& path, Catalogue& out) {
    std::string text, error;
    // The reader's message gets the path put in front here, while LoadText already begins its
    // messages with the name it was given. Both failures then fall through to the single log call.
    if (!JsonValue::ReadFile(path, text, error))
        error = path + ": " + error;
    else if (LoadText(text, path, out, error))
        return true;
    platform::Log::Error(error);
    return false;
}

}  // namespace app
