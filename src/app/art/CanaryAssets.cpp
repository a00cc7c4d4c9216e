/*
 * Registers the four switch sprites and a template whose builder puts four chord sets, a music
 * director and an effect bank on one object. Clips go in as recipes keyed by name, which
 * MusicSynth renders when they are first played, so building the template again shares the clips
 * of the first build. The clips of a set are not even registered until its makeClips runs.
 */
#include "app/art/CanaryAssets.h"

#include <memory>
#include <string>

#include "app/art/MusicSynth.h"
#include "app/art/SynthKit.h"
#include "audio/VcSet.h"
#include "audio/VcSoundData.h"
#include "audio/VoCanary.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Sprite.h"

namespace app {
namespace {

using platform::AudioClip;
using platform::Resources;
using Vo::VoCanary;
using Chord = MusicSynth::Chord;
using Layer = MusicSynth::Layer;

// The clip registered under "music/NAME", `seconds` long, made by `make` when first played.
template <typename Make>
const AudioClip* Keep(Resources& r, std::string name, float seconds, Make make, int channels = 1) {
    // The key is built before the name is moved into the clip. An existing entry wins, so a name
    // must stand for one sound only: a second recipe under the same name would be ignored.
    const std::string key = "music/" + name;
    if (const AudioClip* c = r.Get<AudioClip>(key)) return c;
    return &r.Add(
        key, std::make_shared<AudioClip>(MakeLater(
                 std::move(name), seconds, MusicSynth::kSampleRate, std::move(make), channels)));
}

struct SetData {
    const char* name;
    VoCanary::SetType type;
    Chord chord;
    std::vector<VoCanary::SetType> next;
    bool anywhere;
    float length;  // 0: the director's default, which the template sets to one bar
    bool twoMelodies;
};

void AddSet(platform::GameObject& root, Resources& r, const SetData& d) {
    auto& set = root.AddComponent<Vo::VcSet>();
    set.name = d.name;
    set.type = d.type;
    set.setsToGoTo = d.next;
    set.canGoToAllSets = d.anywhere;
    set.lengthInSeconds = d.length;
    // The closure below outlives this call and the SetData passed in, so it copies the chord and
    // the flag and keeps a pointer to the resources, which must outlive the set.
    Resources* resources = &r;
    const Chord chord = d.chord;
    const bool two = d.twoMelodies;
    set.makeClips = [resources, chord, two](Vo::VcSet& s) {
        using TT = VoCanary::TrackType;
        // Length and channel count are given before anything is rendered, so BarSeconds and
        // BarChannels must agree with what Bar returns later. The inner recipe copies chord and
        // layer because it runs after this call has ended.
        auto add = [&](TT track, Layer layer) {
            s.clips.push_back({track, Keep(
                                          *resources, MusicSynth::BarName(chord, layer),
                                          MusicSynth::BarSeconds(layer),
                                          [chord, layer] { return MusicSynth::Bar(chord, layer); },
                                          MusicSynth::BarChannels(layer))});
        };
        add(TT::Ruby, Layer::Pad);
        add(TT::Topaz, Layer::Bass);
        add(TT::Emerald, Layer::Arpeggio);
        add(TT::Sapphire, Layer::Melody);
        // A second clip on the same track. Melody2 is one fixed phrase written for Am whatever the
        // chord, so only the Am set asks for it.
        if (two) add(TT::Sapphire, Layer::Melody2);
        add(TT::Ivory, Layer::Bell);
        add(TT::Obsidian, Layer::Drums);
    };
}

// A 24x24 badge: a speaker (sound) or a note (music), struck through when off.
platform::Sprite Badge(bool music, bool on) {
    platform::Sprite s;
    s.name = std::string(music ? "music_" : "sound_") + (on ? "on" : "off");
    s.width = s.height = 24;
    // Zero is the background; the loops below write only the pixels of the shape.
    s.pixels.assign(24 * 24, 0u);
    const std::uint32_t ink = on ? 0xF2EDD9FFu : 0x8C8C8CFFu;
    auto put = [&](int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < 24 && y < 24)
            s.pixels[static_cast<std::size_t>(y * 24 + x)] = c;
    };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            bool fill = false;
            if (music) {
                // The note's head is a flat ellipse around (8, 17): along its middle row dx
                // reaches 3, as 9 <= 14 but 16 is not, and dy stops at 2, as 2 * 9 > 14. That
                // makes it 7 pixels wide and 5 high. The two bars beside it are the stem and the
                // flag.
                const int dx = x - 8, dy = y - 17;
                fill = dx * dx + dy * dy * 2 <= 14 || (x >= 10 && x <= 11 && y >= 4 && y <= 17) ||
                       (y >= 4 && y <= 6 && x >= 10 && x <= 17);
            } else {
                // The cone widens by one pixel above and below for each column right of x = 8, so
                // at x = 13 it spans y = 4 to 20.
                fill = (x >= 4 && x <= 8 && y >= 9 && y <= 15) ||
                       (x > 8 && x <= 13 && y >= 9 - (x - 8) && y <= 15 + (x - 8));
                // The two sound waves are drawn only when on, the outer one taller.
                if (on && x >= 16 && x <= 17 && y >= 8 && y <= 16) fill = true;
                if (on && x >= 19 && x <= 20 && y >= 5 && y <= 19) fill = true;
            }
            if (fill) put(x, y, ink);
        }
    // The stroke comes after the shape so that it lies on top. It is two pixels wide, and i stops
    // at 21, which keeps i + 1 inside the 24 columns.
    if (!on)
        for (int i = 2; i < 22; ++i) {
            put(i, i, 0xD92E26FFu);
            put(i + 1, i, 0xD92E26FFu);
        }
    return s;
}

}  // namespace

void AddCanaryAssets(platform::Engine& engine) {
    Resources& r = engine.resources();
    // The template is added last, so finding it means the sprites are registered too and a
    // repeated call changes nothing.
    if (r.GetPrefab("Canary")) return;
    for (const bool music : {false, true})
        for (const bool on : {false, true}) {
            const std::string_view key =
                music ? (on ? kMusicOnKey : kMusicOffKey) : (on ? kSoundOnKey : kSoundOffKey);
            r.Add(std::string(key), std::make_shared<platform::Sprite>(Badge(music, on)));
        }

    // The builder holds the resources by reference and may run only while the engine's resources
    // live.
    r.AddPrefab(platform::Prefab("Canary", [&r](platform::GameObject& root) {
        using ST = VoCanary::SetType;
        // Am leans to F (listed twice) over C; F goes on to C or G; C back to Am or G; and G,
        // the turnaround, may go to any set.
        AddSet(root, r,
               {"Am",
                ST::Set1,
                Chord::Am,
                {ST::Set2, ST::Set2, ST::Set3},
                false,
                MusicSynth::kBar,
                true});
        AddSet(root, r,
               {"F", ST::Set2, Chord::F, {ST::Set3, ST::Set4}, false, MusicSynth::kBar, false});
        AddSet(root, r,
               {"C", ST::Set3, Chord::C, {ST::Set1, ST::Set4}, false, MusicSynth::kBar, false});
        AddSet(root, r, {"G", ST::Set4, Chord::G, {}, true, 0.0f, false});

        auto& director = root.AddComponent<VoCanary>();
        director.defaultSetLength = MusicSynth::kBar;
        using M = MusicSynth;
        director.renderedClips = {
            Keep(r, "Overworld1", M::kLoopSeconds, [] { return M::Overworld(1); }),
            Keep(r, "Overworld2", M::kLoopSeconds, [] { return M::Overworld(2); }),
            Keep(r, "BG_Z1", M::kLoopSeconds, [] { return M::Ambient("BG_Z1"); })};

        auto& bank = root.AddComponent<Vo::VcSoundData>();
        // The variation number is part of the name and so of the key; without it the variations
        // would all share the first one's clip.
        auto coin = [&r](int v) {
            return Keep(r, "coin" + std::to_string(v), M::kCoinSeconds, [v] { return M::Coin(v); });
        };
        auto step = [&r](int v) {
            return Keep(r, "step" + std::to_string(v), M::kStepSeconds, [v] { return M::Step(v); });
        };
        bank.clips = {{"coin", {coin(0), coin(1), coin(2)}}, {"step", {step(0), step(1)}}};
        bank.GameClips = {Keep(r, "chime", M::kChimeSeconds, [] { return M::Chime(); }),
                          Keep(r, "whoosh", M::kWhooshSeconds, [] { return M::Whoosh(); })};
    }));
}

}  // namespace app
