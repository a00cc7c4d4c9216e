/*
 * Checks the music and sound director: a singleton made from a prefab named Canary and observed
 * mainly through its tracks and the trace. Template registers that prefab, so a test that uses it
 * runs it before the first call to Director. A bar clock then picks a successor set and hands its
 * clips to the layer tracks, whether or not they are audible; volume ramps, rendered pieces and
 * ambient zones run beside it. Most sets last a quarter second, one step, so that frames and bars
 * count alike. The switches reach the settings store and the audio buses.
 */
#include "audio/VoCanary.h"

#include <map>

#include "AudioFixture.h"
#include "audio/VcSet.h"
#include "audio/VcSoundData.h"
#include "audio/VcTrack.h"
#include "framework/VoTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/SettingsMedium.h"

namespace Vo {
namespace {

using platform::AudioBus;
using platform::AudioBuses;
using TT = VoCanary::TrackType;
using ST = VoCanary::SetType;

// Counts the saves that reach the store's medium.
class CountingMedium : public platform::SettingsMedium {
  public:
    // Empty until the first write, so a store on this medium starts with no keys.
    std::optional<std::string> Read(std::string&) override { return text; }
    bool Write(const std::string& t, std::string&) override {
        text = t;
        ++writes;
        return true;
    }
    std::string KeepAside(std::string&) override { return "aside"; }
    std::string Name() const override { return "memory"; }
    std::optional<std::string> text;
    int writes = 0;
};

// Describes one VcSet of the template. The default length of 0.25 s is one step of the fixture, a
// bar per frame; fewer layers leave the upper ones without a clip.
struct SetSpec {
    ST type;
    std::vector<ST> next;
    bool all = false;
    float length = 0.25f;
    int layers = VoCanary::kTrackTypeCount;  // layers with a clip, from Ruby on
};

class VoCanaryTest : public AudioTest {
  protected:
    VoCanaryTest() { VoTime::Singleton(); }

    // The "Canary" template with these sets (clips named "<set>-<layer>", 10 s long), a
    // bank and the rendered and ambient clips.
    void Template(std::vector<SetSpec> sets) {
        const auto* overworld1 = Clip("Overworld1", 20);
        const auto* overworld2 = Clip("Overworld2", 20);
        const auto* zone = Clip("BG_Z3", 20);
        std::vector<std::vector<VcMiniClip>> clipsOf;
        for (const SetSpec& s : sets) {
            std::vector<VcMiniClip> mini;
            // Names count sets from 1 and layers from 0: layer Ruby of Set1 is "S1-0", so a name's
            // first two characters tell the set.
            for (int l = 0; l < s.layers; ++l)
                mini.push_back(
                    {static_cast<TT>(l), Clip("S" + std::to_string(static_cast<int>(s.type) + 1) +
                                                  "-" + std::to_string(l),
                                              10)});
            clipsOf.push_back(mini);
        }
        const auto* step0 = Clip("step0", 0.1f);
        const auto* step1 = Clip("step1", 0.1f);
        // Captures by value, as the builder can run after Template has returned and its locals are
        // gone; the clips behind the pointers stay alive in the fixture's list.
        engine.resources().AddPrefab(platform::Prefab("Canary", [=](platform::GameObject& root) {
            for (std::size_t i = 0; i < sets.size(); ++i) {
                auto& set = root.AddComponent<VcSet>();
                set.type = sets[i].type;
                set.setsToGoTo = sets[i].next;
                set.canGoToAllSets = sets[i].all;
                set.lengthInSeconds = sets[i].length;
                set.clips = clipsOf[i];
            }
            auto& director = root.AddComponent<VoCanary>();
            director.renderedClips = {overworld1, overworld2, zone};
            auto& bank = root.AddComponent<VcSoundData>();
            bank.clips = {{"step", {step0, step1}}};
            bank.GameClips = {step0};
        }));
    }
    // The first call in a test builds the director and starts its first bar, which is why some
    // tests call it and drop the result.
    VoCanary& Director() { return VoCanary::Singleton(); }
    VcTrack& Layer(TT t) { return *Director().TrackOf(t); }
    // Sound records of one track, by clip name.
    std::vector<std::string> Played(const std::string& track) const {
        std::vector<std::string> out;
        for (const auto* r : trace.Select("sound", {{"track", track}}))
            out.push_back(r->Str("clip"));
        return out;
    }
    std::vector<float> LayerVolumes() {
        std::vector<float> v;
        for (const auto& t : Director().Tracks()) v.push_back(t->Volume());
        return v;
    }
};

TEST_F(VoCanaryTest, AFreshDirectorPlaysTheFirstBarSilentlyUntilStartMusic) {
    Template({{ST::Set1, {ST::Set2}, false, 0.25f, 6}, {ST::Set2, {ST::Set1}, false, 0.25f, 4}});
    VoCanary& c = Director();
    EXPECT_EQ(c.gameObject().name(), "Canary");
    const ST first = c.currentSet->type;
    // Whichever set was drawn, the first bar is already its successor.
    const std::string prefix = first == ST::Set2 ? "S2-" : "S1-";
    EXPECT_EQ(Played("Ruby"), (std::vector<std::string>{prefix + "0"}));
    // Layers without a clip in the set leave no record, so the number of sounds depends on the set
    // played: 4 for Set2, 6 for Set1.
    const std::size_t layersWithClips = first == ST::Set2 ? 4u : 6u;
    EXPECT_EQ(trace.Count("sound"), layersWithClips);
    for (const auto* r : trace.Select("sound"))
        EXPECT_EQ(r->Num("volume"), 1.0) << "set, then muted";
    EXPECT_EQ(LayerVolumes(), std::vector<float>(6, 0.0f));
    EXPECT_EQ(c.RenderedTrack1()->Volume(), 0.0f);
    EXPECT_EQ(c.BGAmbientTrack()->Volume(), 1.0f) << "Mute leaves the ambient track";
    // Two sets, the director, the bank, and nine tracks of two sources: six layers, two rendered,
    // one ambient. The bank's own sources sit on child objects and do not count here.
    EXPECT_EQ(c.gameObject().componentCount(), 2u + 1u + 1u + 18u) << "18 music sources";

    VoCanary::StartMusic();
    // The ramp takes 5 s: one frame to join the pass, then 20 quarter seconds, of which 19 leave
    // every layer short of full.
    Step(1 + 19);
    for (float v : LayerVolumes()) EXPECT_LT(v, 1.0f);
    Step(1);
    EXPECT_EQ(LayerVolumes(), std::vector<float>(6, 1.0f));
}

TEST_F(VoCanaryTest, ASetOfLengthZeroPlaysBarsOfTheDefaultLength) {
    Template({{ST::Set1, {ST::Set1}, false, 0.0f, 1}});
    EXPECT_EQ(Director().currentSet->lengthInSeconds, 25.6f);
    // The bar clock joins the pass after the next; 25.6 s are 103 quarter seconds of it.
    Step(1 + 102);
    EXPECT_EQ(Played("Ruby").size(), 1u);
    Step(1);
    EXPECT_EQ(Played("Ruby").size(), 2u);
    Step(103);
    EXPECT_EQ(Played("Ruby").size(), 3u) << "re-armed with the full length";
}

// No operation stops the bar clock, also when it was re-armed by a realignment.
TEST_F(VoCanaryTest, RemovingTheCanarysTimersLeavesTheBarClockRunning) {
    Template({{ST::Set1, {ST::Set1}, false, 0.5f, 1}});
    VoCanary& c = Director();
    Step(2);
    VoTime::RemoveFromObject(&c.gameObject());
    auto before = Played("Ruby").size();
    Step(8);
    EXPECT_EQ(Played("Ruby").size(), before + 4);

    c.RecalibrateTimers();
    Step();
    VoTime::RemoveFromObject(&c.gameObject());
    before = Played("Ruby").size();
    Step(8);
    // The realignment may shift where the bars fall, so only a lower bound is held here.
    EXPECT_GE(Played("Ruby").size(), before + 3);
}

// A set or bank destroyed on the template's object reads as none, as if it had never been.
TEST_F(VoCanaryTest, ADestroyedSetOrBankIsNone) {
    // Set2 comes first, so that every lookup of Set1 passes it.
    Template({{ST::Set2, {ST::Set1}, false, 0.25f, 1}, {ST::Set1, {ST::Set1}, false, 0.25f, 1}});
    VoCanary& c = Director();
    Step(2);
    // Both sets lead only to Set1, so Set1 is the running set and Set2 can go without touching the
    // bars.
    engine.Destroy(c.SetOf(ST::Set2));
    engine.Destroy(c.SoundEffectData());
    Step();
    EXPECT_EQ(c.SetOf(ST::Set2), nullptr);
    EXPECT_EQ(c.SoundEffectData(), nullptr);
    EXPECT_EQ(VoCanary::PlaySoundClips("step", false), nullptr);
    auto before = Played("Ruby").size();
    Step(4);
    EXPECT_EQ(Played("Ruby").size(), before + 4);

    // The running set itself: the bars find none and play nothing.
    engine.Destroy(c.SetOf(ST::Set1));
    Step();
    EXPECT_EQ(c.currentSet, nullptr);
    before = Played("Ruby").size();
    Step(4);
    EXPECT_EQ(Played("Ruby").size(), before);
}

TEST_F(VoCanaryTest, LayerClipsRingIntoTheNextBarAndTheThirdCutsTheFirst) {
    Template({{ST::Set1, {ST::Set1}, false, 0.25f, 1}});
    VcTrack& ruby = Layer(TT::Ruby);
    // The first bar went to source 2 and the second to source 1; the third comes back to source 2
    // and cuts the clip still ringing there.
    Step(2);  // the second bar
    EXPECT_TRUE(ruby.audioSource1->isPlaying());
    EXPECT_TRUE(ruby.audioSource2->isPlaying()) << "the 10 s clip of the first bar rings on";
    EXPECT_EQ(trace.Count("sound_stop", {{"track", "Ruby"}}), 0u);
    Step(1);
    EXPECT_EQ(trace.Count("sound_stop", {{"track", "Ruby"}}), 1u);
}

TEST_F(VoCanaryTest, WeightedSuccessorsFollowTheirListing) {
    // Set1 goes to Set2 twice as often as to Set3; both go back to Set1, which has the
    // only Ruby clip among them, so Ruby's plays mark every return.
    Template({{ST::Set1, {ST::Set2, ST::Set2, ST::Set3}, false, 0.25f, 6},
              {ST::Set2, {ST::Set1}, false, 0.25f, 6},
              {ST::Set3, {ST::Set1}, false, 0.25f, 6}});
    Director();
    // A bar per frame alternates Set1 with one of the others: about 600 returns, and 600 shared 2
    // to 1, some 400 against 200. The bounds 1.6 and 2.5 leave room for chance.
    Step(1200);
    std::map<std::string, int> counts;
    for (const std::string& clip : Played("Ruby")) ++counts[clip.substr(0, 2)];
    const double ratio = static_cast<double>(counts["S2"]) / counts["S3"];
    EXPECT_GT(counts["S1"], 500);
    EXPECT_NEAR(counts["S2"] + counts["S3"], counts["S1"], 1);
    EXPECT_GT(ratio, 1.6) << counts["S2"] << " : " << counts["S3"];
    EXPECT_LT(ratio, 2.5) << counts["S2"] << " : " << counts["S3"];
}

TEST_F(VoCanaryTest, CanGoToAllSetsDrawsAmongTheSetsThereAre) {
    Template({{ST::Set1, {}, true, 0.25f, 1}, {ST::Set5, {}, true, 0.25f, 1}});
    Director();
    // About 400 bars: an even share is 200 for each set, and the bound of 150 leaves room for
    // chance.
    Step(400);
    std::map<std::string, int> counts;
    for (const std::string& clip : Played("Ruby")) ++counts[clip.substr(0, 2)];
    EXPECT_GT(counts["S1"], 150);
    EXPECT_GT(counts["S5"], 150);
}

TEST_F(VoCanaryTest, RenderedPiecesTakeTurnsWithFades) {
    Template({});
    VoCanary& c = Director();
    VcTrack* r1 = c.RenderedTrack1();
    VcTrack* r2 = c.RenderedTrack2();
    // The first piece lands on the second rendered track, since the turn passes before it plays;
    // the next piece takes the first track.
    VoCanary::PlayRenderedMusic("Overworld1");
    EXPECT_EQ(Played("RenderedTrack2"), (std::vector<std::string>{"Overworld1"}));
    EXPECT_EQ(r2->Volume(), 0.0f);
    EXPECT_EQ(c.currentRenderTrackId, "Overworld1");
    Step(1 + 12);
    EXPECT_EQ(r2->Volume(), 1.0f) << "faded in over 3 s";

    VoCanary::PlayRenderedMusic("Overworld2");
    EXPECT_EQ(Played("RenderedTrack1"), (std::vector<std::string>{"Overworld2"}));
    // The outgoing piece also has 3 s: after 1 + 11 frames a quarter second is left, and the next
    // frame ends the fade and stops the source.
    Step(1 + 11);
    EXPECT_TRUE(r2->CurrentAudioSource()->isPlaying()) << "still fading out";
    EXPECT_GT(r2->Volume(), 0.0f);
    Step(1);
    EXPECT_FALSE(r2->CurrentAudioSource()->isPlaying()) << "stopped when the fade ended";
    EXPECT_EQ(r1->Volume(), 1.0f);

    // The same piece again: only the layers ramp down.
    VoCanary::StartMusic();
    // 30 frames outlast the 5 s ramp, so the layers are at full volume and have something to fall
    // from.
    Step(30);
    VoCanary::PlayRenderedMusic("Overworld2");
    EXPECT_EQ(Played("RenderedTrack2").size(), 1u);
    Step(1 + 20);
    EXPECT_EQ(LayerVolumes(), std::vector<float>(6, 0.0f));
    EXPECT_TRUE(r1->CurrentAudioSource()->isPlaying());
    EXPECT_EQ(r1->Volume(), 1.0f);

    // With fade-in 0 the new piece is at full volume at once; the old one fades over 2 s.
    VoCanary::PlayRenderedMusic("Overworld1", 2.0f);
    EXPECT_EQ(r2->Volume(), 1.0f);
    Step(1 + 7);
    EXPECT_GT(r1->Volume(), 0.0f);
    Step(1);
    EXPECT_EQ(r1->Volume(), 0.0f);

    // A name without a clip: the outgoing piece still fades, the name is kept.
    VoCanary::PlayRenderedMusic("Nowhere", 0.0f);
    EXPECT_EQ(c.currentRenderTrackId, "Nowhere");
    EXPECT_EQ(Played("RenderedTrack1").size(), 1u);
}

TEST_F(VoCanaryTest, AmbientZonesPlayOnceUntilStopped) {
    Template({});
    VoCanary& c = Director();
    c.PlayBGMusic(3);
    // The zone is already 3, so this second call plays nothing; the number 3 leads to the clip
    // "BG_Z3".
    c.PlayBGMusic(3);
    EXPECT_EQ(Played("BGAmbientTrack").size(), 1u);
    EXPECT_EQ(trace.Count("log", {{"msg", "Play BG_Z3"}}), 1u);
    c.StopBGMusic();
    EXPECT_EQ(c.bgMusicId, -1);
    c.PlayBGMusic(3);
    EXPECT_EQ(Played("BGAmbientTrack").size(), 2u);

    c.PlayBGMusic(7);  // no clip: nothing plays, and the zone is taken
    EXPECT_EQ(c.bgMusicId, 7);
    c.PlayBGMusic(7);
    EXPECT_EQ(Played("BGAmbientTrack").size(), 2u);
    // Playing by name goes past the zone check and leaves the stored zone alone.
    c.PlayBGMusic("BG_Z3");
    EXPECT_EQ(Played("BGAmbientTrack").size(), 3u);
    EXPECT_EQ(c.bgMusicId, 7);
}

TEST_F(VoCanaryTest, SwitchesAreStoredSavedAndDriveTheBuses) {
    CountingMedium medium;
    platform::SettingsStore saved(medium);
    saved.MakeCurrent();
    Template({{ST::Set1, {ST::Set1}, false, 0.25f, 6}});
    VoCanary& c = Director();
    c.PlayBGMusic(3);
    VoCanary::StartMusic();
    // Longer than the 21 frames of StartMusic's ramp: the layers are at full volume, so the zeros
    // below come from the switch.
    Step(30);

    VoCanary::DisableMusic();
    EXPECT_EQ(saved.GetInt("tMusic", -1), 0);
    EXPECT_EQ(medium.writes, 1) << "saved at once";
    EXPECT_EQ(LayerVolumes(), std::vector<float>(6, 0.0f));
    EXPECT_FALSE(c.BGAmbientTrack()->CurrentAudioSource()->isPlaying());
    EXPECT_FALSE(VoCanary::IsMusicEnabled());
    EXPECT_FALSE(AudioBuses::IsOn(AudioBus::Music));
    const auto barsBefore = trace.Count("sound", {{"track", "Ruby"}});
    // With the switch off none of these calls may bring up a layer, while the bar clock goes on
    // handing out silent bars, one a frame.
    c.SwitchToCombat();
    VoCanary::PlayRenderedMusic("Overworld1");
    c.PlayBGMusic(3);
    Step(30);
    EXPECT_EQ(LayerVolumes(), std::vector<float>(6, 0.0f)) << "gated by the switch";
    EXPECT_TRUE(Played("RenderedTrack2").empty());
    EXPECT_EQ(trace.Count("sound", {{"track", "Ruby"}}), barsBefore + 30) << "the bars go on";

    VoCanary::EnableMusic();
    EXPECT_EQ(saved.GetInt("tMusic", -1), 1);
    EXPECT_TRUE(AudioBuses::IsOn(AudioBus::Music));
    Step(1 + 20);
    EXPECT_EQ(LayerVolumes(), std::vector<float>(6, 1.0f));
    EXPECT_FALSE(c.BGAmbientTrack()->CurrentAudioSource()->isPlaying()) << "not resumed";

    VoCanary::DisableSoundEffects();
    EXPECT_EQ(saved.GetInt("tSound", -1), 0);
    EXPECT_EQ(medium.writes, 3);
    EXPECT_FALSE(AudioBuses::IsOn(AudioBus::Effects));
    EXPECT_EQ(VoCanary::PlaySoundClips("step", false), nullptr);
    platform::AudioSource& other = engine.CreateObject("Gun").AddComponent<platform::AudioSource>();
    VoCanary::FadeAudioOut(&other);
    EXPECT_TRUE(c.fadeOutList.empty());
    VoCanary::EnableSoundEffects();
    EXPECT_EQ(saved.GetInt("tSound", -1), 1);
    EXPECT_TRUE(AudioBuses::IsOn(AudioBus::Effects));
    EXPECT_NE(VoCanary::PlaySoundClips("step", false), nullptr);
    // The saved store is a local of this test, so the fixture's is made current again before that
    // one is destroyed.
    store.MakeCurrent();
}

TEST_F(VoCanaryTest, StoredSwitchesAreReadAtInitialisation) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool on;
    };
    // A missing key counts as on, and so does a stored 1; a stored 2 is off, so the rule is not
    // simply "non-zero".
    for (const Case k :
         {Case{nullptr, true}, Case{"1", true}, Case{"0", false}, Case{"2", false}}) {
        SCOPED_TRACE(k.stored ? k.stored : "missing");
        // The keys are written before the case's first VoCanary call, as the switches are read at
        // initialisation; the new engine and the bus reset keep the last case's state out.
        platform::Engine local;
        VoTime::Singleton();
        AudioBuses::Reset();
        platform::SettingsStore s;
        s.MakeCurrent();
        if (k.stored) {
            s.SetInt("tSound", std::stoi(k.stored));
            s.SetInt("tMusic", std::stoi(k.stored));
        }
        EXPECT_EQ(VoCanary::IsSoundEnabled(), k.on);
        EXPECT_EQ(VoCanary::IsMusicEnabled(), k.on);
        EXPECT_EQ(AudioBuses::IsOn(AudioBus::Effects), k.on);
        EXPECT_EQ(AudioBuses::IsOn(AudioBus::Music), k.on);
    }
    store.MakeCurrent();
}

TEST_F(VoCanaryTest, NamedEffectsSoundOncePerFrameThroughTheDirector) {
    Template({});
    Director();
    std::vector<std::string> played;
    for (int frame = 0; frame < 3; ++frame) {
        platform::AudioSource* s = VoCanary::PlaySoundClips("step", false);
        ASSERT_NE(s, nullptr);
        played.push_back(s->clip->name);
        EXPECT_EQ(VoCanary::PlaySoundClips("step", false), nullptr);
        // The engine step itself lifts the once-per-frame refusal, with no call to ResetPlayStatus
        // from here. Three frames over two variations wrap round to step0.
        Step();
    }
    EXPECT_EQ(played, (std::vector<std::string>{"step0", "step1", "step0"}));
    EXPECT_EQ(VoCanary::PlaySoundGameClips("unknown", false)->clip->name, "noClip");
}

TEST_F(VoCanaryTest, FadeAudioOutLowersVolumeWithScaledTime) {
    Template({});
    Director();
    auto& once = engine.CreateObject("A").AddComponent<platform::AudioSource>();
    auto& twice = engine.CreateObject("B").AddComponent<platform::AudioSource>();
    VoCanary::FadeAudioOut(&once);
    VoCanary::FadeAudioOut(&twice);
    // A second request adds to the first instead of being merged with it, so this source loses
    // 0.25 twice in a frame.
    VoCanary::FadeAudioOut(&twice);
    Step(1);
    EXPECT_FLOAT_EQ(once.volume, 0.75f) << "one second of scaled time from full to silent";
    EXPECT_FLOAT_EQ(twice.volume, 0.5f);
    // Four quarters silence the first source; the second needs only two, and its volume stops at
    // 0.
    Step(3);
    EXPECT_EQ(once.volume, 0.0f);
    EXPECT_EQ(twice.volume, 0.0f);
    EXPECT_TRUE(Director().fadeOutList.empty());
}

}  // namespace
}  // namespace Vo
