// The weapon catalogue loader on arbitrary text: either a whole catalogue, every value in its
// range and every name its own, or one line of message that names the file and leaves the
// caller's catalogue as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/data/CatalogueLoader.h"

namespace {

// Aborts rather than returning a failure, because the fuzzer only notices a broken rule when the
// process dies. Unlike assert, it also stays active in builds that define NDEBUG.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Both ends count as inside. NaN fails, since each comparison with it is false, so a range check
// here also rejects a value that is not a number.
bool In(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}

void CheckColor(const platform::Color& c) {
    Check(In(c.r, 0, 1) && In(c.g, 0, 1) && In(c.b, 0, 1) && In(c.a, 0, 1));
}

// Colour and alpha keys must pair up one to one at exactly equal times. The size check has to come
// before the loop, which indexes both lists with the same i.
void CheckGradient(const platform::Gradient& g) {
    Check(g.colorKeys.size() >= 2 && g.colorKeys.size() <= 8);
    Check(g.alphaKeys.size() == g.colorKeys.size());
    // Starting below the allowed range lets a first key at time 0 pass the strict comparison.
    // Times 0, 0.5, 1 pass; 0, 0.5, 0.5 aborts at the third key, because 0.5 is not greater than
    // last.
    float last = -1.0f;
    for (std::size_t i = 0; i < g.colorKeys.size(); ++i) {
        CheckColor(g.colorKeys[i].color);
        Check(In(g.alphaKeys[i].alpha, 0, 1));
        Check(g.colorKeys[i].time == g.alphaKeys[i].time);
        Check(In(g.colorKeys[i].time, 0, 1) && g.colorKeys[i].time > last);
        last = g.colorKeys[i].time;
    }
}

void CheckStartColor(const platform::MinMaxGradient& m) {
    using Mode = platform::MinMaxGradient::Mode;
    // Any other mode aborts here, so the else branch below handles just Color and TwoColors. It
    // checks both colours even for Color, so an unused one must be in range too.
    Check(m.mode == Mode::Color || m.mode == Mode::TwoColors || m.mode == Mode::Gradient);
    if (m.mode == Mode::Gradient) {
        CheckGradient(m.gradientMin);
    } else {
        CheckColor(m.colorMin);
        CheckColor(m.colorMax);
    }
}

// Duration is the one value allowed below zero, down to -1.
void CheckShake(const platform::CameraShakePreset& s) {
    Check(!s.name.empty() && In(s.magnitude, 0, 10) && In(s.roughness, 0, 100) &&
          In(s.fadeInTime, 0, 10) && In(s.fadeOutTime, 0, 10) && In(s.duration, -1, 60));
}

void CheckGun(const app::Catalogue::Gun& g) {
    Check(!g.name.empty());
    CheckColor(g.iconColor);
    Check(g.capacity >= 1 && g.capacity <= 1000 && In(g.fireRate, 0.01f, 10) &&
          In(g.pitchVariation, 0, 1));
    CheckStartColor(g.projectileColor);
    CheckStartColor(g.muzzleFlashColor);
    CheckColor(g.shellColor);
    CheckShake(g.shake);
    const auto& s = g.sound;
    Check(In(s.baseFrequency, 20, 4000) && In(s.noise, 0, 1) && In(s.shot, 0.05f, 2) &&
          In(s.reload, 0.2f, 10) && In(s.refill, 0.05f, 2) && In(s.drop, 0.05f, 1));
}

void CheckSaber(const app::Catalogue::Saber& s) {
    Check(!s.name.empty());
    CheckColor(s.iconColor);
    Check(s.batteryCapacity >= 1 && s.batteryCapacity <= 600 && s.speed >= 1 && s.speed <= 10000 &&
          In(s.activationTime, 0, 60));
    // At least one blade is required and four are the limit; the start points may be negative,
    // while a width must be at least 0.01.
    Check(!s.blades.empty() && s.blades.size() <= 4);
    for (const auto& b : s.blades) {
        Check(In(b.start.x, -1000, 1000) && In(b.start.y, -1000, 1000) &&
              In(b.start.z, -1000, 1000) && In(b.width, 0.01f, 100));
        CheckColor(b.color);
    }
    CheckStartColor(s.effectColor);
    CheckShake(s.normalShake);
    CheckShake(s.activatedShake);
    const auto& d = s.sound;
    Check(In(d.baseFrequency, 20, 2000) && In(d.chargeUp, 0.05f, 5) && In(d.hum, 0.2f, 5) &&
          In(d.chargeDown, 0.05f, 5) && In(d.activation, 0.05f, 5) && In(d.recharge, 0.2f, 30));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What the caller held before: a failed load must leave exactly this.
    app::Catalogue catalogue;
    // A recognisable entry is put in first, so that a failed load which cleared, replaced or added
    // to the catalogue shows up in the comparison below.
    catalogue.rifles.emplace_back().name = "kept";
    std::string error;
    const bool ok = app::CatalogueLoader::LoadText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", catalogue, error);
    if (!ok) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. A line break anywhere in the message also aborts.
        Check(error.rfind("fuzz.json", 0) == 0 && error.find('\n') == std::string::npos);
        Check(catalogue.rifles.size() == 1 && catalogue.rifles[0].name == "kept" &&
              catalogue.sabers.empty() && catalogue.scifi.empty());
        return 0;
    }
    Check(error.empty());
    // One set serves all three lists, so a saber that shares its name with a rifle aborts just as
    // two rifles would.
    std::set<std::string> names;
    for (const auto* list : {&catalogue.rifles, &catalogue.scifi})
        for (const auto& g : *list) {
            CheckGun(g);
            // insert reports false in second when the name is already there.
            Check(names.insert(g.name).second);
        }
    for (const auto& s : catalogue.sabers) {
        CheckSaber(s);
        Check(names.insert(s.name).second);
    }
    return 0;
}
