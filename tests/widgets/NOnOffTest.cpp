/*
 * Runs the music and sound toggle widgets against a stored setting, the audio buses and the
 * VoCanary director, and checks that these agree after start and after clicks. Widget builds a
 * toggle on a fresh object and steps the engine once, so the store must be set up before it is
 * called. Click then flips the toggle through its button, and the tests read the outcome from the
 * store, the shown sprite, the buses and the track volumes. The later tests follow layer volumes
 * through a mute and back, with enough steps for the fade to end.
 */
#include <gtest/gtest.h>

#include "../audio/AudioFixture.h"
#include "audio/VcTrack.h"
#include "audio/VoCanary.h"
#include "framework/VoTime.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIButton.h"
#include "widgets/NOnOffMusic.h"
#include "widgets/NOnOffSound.h"

namespace Vo {
namespace {

using platform::AudioBus;
using platform::AudioBuses;

class NOnOffTest : public AudioTest {
  protected:
    NOnOffTest() { VoTime::Singleton(); }

    // W needs key, on, off and image fields. They are set before the step because the widget reads
    // the stored state and picks its sprite when it starts.
    template <typename W>
    W& Widget(const std::string& key) {
        platform::GameObject& o = engine.CreateObject("Toggle");
        o.AddComponent<platform::UIButton>();
        auto& w = o.AddComponent<W>();
        w.key = key;
        w.on = &onSprite;
        w.off = &offSprite;
        w.image = o.AddComponent<platform::Image>();
        Step();  // it starts
        return w;
    }
    static void Click(platform::Component& w) {
        w.gameObject().GetComponent<platform::UIButton>()->Click();
    }
    // The tests compare this pointer with the addresses of onSprite and offSprite, so the contents
    // of the sprites play no part.
    const platform::Sprite* Shown(platform::Component& w) {
        return w.gameObject().GetComponent<platform::Image>()->sprite;
    }

    platform::Sprite onSprite{.name = "on", .width = 1, .height = 1, .pixels = {}};
    platform::Sprite offSprite{.name = "off", .width = 1, .height = 1, .pixels = {}};
};

TEST_F(NOnOffTest, BothWidgetsStartFromTheStoredState) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool on;
    };
    // Only a missing key or 1 means on. A stored 2 counts as off and is written back as 0, so
    // after two clicks the key holds 0, not 2.
    for (const Case c :
         {Case{nullptr, true}, Case{"1", true}, Case{"0", false}, Case{"2", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        store.DeleteAll();
        if (c.stored) {
            store.SetInt("music", std::stoi(c.stored));
            store.SetInt("sound", std::stoi(c.stored));
        }
        auto& music = Widget<NOnOffMusic>("music");
        auto& sound = Widget<NOnOffSound>("sound");
        for (platform::Component* w :
             {static_cast<platform::Component*>(&music), static_cast<platform::Component*>(&sound)})
            EXPECT_EQ(Shown(*w), c.on ? &onSprite : &offSprite);
        EXPECT_EQ(music.isEnable, c.on);
        EXPECT_EQ(sound.isEnable, c.on);
        EXPECT_EQ(store.GetInt("music", -1), c.on ? 1 : 0) << "stored back as 1 or 0";
        // The test writes only "music" and "sound", so a value under tSound shows that starting
        // the widget reached the director.
        EXPECT_EQ(store.GetInt("tSound", -1), c.on ? 1 : 0) << "the director was told";
        EXPECT_EQ(VoCanary::IsSoundEnabled(), c.on);
        EXPECT_EQ(AudioBuses::IsOn(AudioBus::Effects), c.on);
        EXPECT_EQ(AudioBuses::IsOn(AudioBus::Music), c.on);

        // The first click stores the other state; a second brings the first back.
        Click(music);
        Click(sound);
        EXPECT_EQ(store.GetInt("music", -1), c.on ? 0 : 1);
        EXPECT_EQ(store.GetInt("sound", -1), c.on ? 0 : 1);
        EXPECT_EQ(Shown(sound), c.on ? &offSprite : &onSprite);
        EXPECT_EQ(AudioBuses::IsOn(AudioBus::Music), !c.on);
        Click(music);
        Click(sound);
        EXPECT_EQ(store.GetInt("music", -1), c.on ? 1 : 0);
        EXPECT_EQ(Shown(music), c.on ? &onSprite : &offSprite);
        engine.Destroy(music.gameObject());
        engine.Destroy(sound.gameObject());
        Step();
    }
}

TEST_F(NOnOffTest, SoundWidgetOnTheDirectorsKeyWritesTheSameValue) {
    // No key is stored, so the toggle starts on: the first click writes 0 and the second writes 1.
    auto& sound = Widget<NOnOffSound>("tSound");
    Click(sound);
    EXPECT_EQ(store.GetInt("tSound", -1), 0);
    EXPECT_FALSE(VoCanary::IsSoundEnabled());
    EXPECT_EQ(VoCanary::PlaySoundClips("anything", false), nullptr);
    Click(sound);
    EXPECT_EQ(store.GetInt("tSound", -1), 1);
}

TEST_F(NOnOffTest, MusicStoredOffMutesAtStartAndSwitchingOnBringsBackWhatWasHeard) {
    store.SetInt("tMusic", 0);
    // The layers must be up before the widget starts, so that muting has levels above 0 to bring
    // back.
    VoCanary::StartMusic();  // a director whose layers someone raised
    Step(30);
    auto& music = Widget<NOnOffMusic>("tMusic");
    for (const auto& t : VoCanary::Singleton().Tracks()) EXPECT_EQ(t->Volume(), 0.0f);
    EXPECT_EQ(VoCanary::Singleton().RenderedTrack1()->Volume(), 0.0f);
    EXPECT_FALSE(AudioBuses::IsOn(AudioBus::Music));

    Click(music);
    EXPECT_TRUE(AudioBuses::IsOn(AudioBus::Music));
    EXPECT_TRUE(VoCanary::IsMusicEnabled());
    EXPECT_EQ(store.GetInt("tMusic", -1), 1);
    Step(30);
    for (const auto& t : VoCanary::Singleton().Tracks())
        EXPECT_EQ(t->Volume(), 1.0f) << "the layers were up when muted: they come back";

    // A second mute, held for 30 steps, must not replace the remembered levels with the zeros of
    // the silence.
    Click(music);
    Step(30);
    Click(music);
    Step(30);
    for (const auto& t : VoCanary::Singleton().Tracks()) EXPECT_EQ(t->Volume(), 1.0f);
}

// Each layer comes back to where it was, or where its ramp was taking it, not all to 1.
TEST_F(NOnOffTest, SwitchingMusicOnRestoresEachLayersLevel) {
    auto& music = Widget<NOnOffMusic>("tMusic");
    VoCanary& c = VoCanary::Singleton();
    c.TrackOf(VoCanary::TrackType::Ruby)->SetVolumeTarget(0.3f, 0.0f, nullptr);
    c.TrackOf(VoCanary::TrackType::Topaz)->SetVolumeTarget(1.0f, 0.0f, nullptr);
    c.TrackOf(VoCanary::TrackType::Emerald)->SetVolumeTarget(0.5f, 2.0f, nullptr);
    Step(2);  // Emerald halfway up
    Click(music);
    for (const auto& t : c.Tracks()) EXPECT_EQ(t->Volume(), 0.0f);

    Click(music);
    Step(24);  // past the 5 s fade back
    // Indexed by TrackType value, so a new layer needs an entry here. Emerald returns to its
    // ramp's target of 0.5, not to the lower level it had when muted; the untouched layers stay at
    // 0.
    const float expected[] = {0.3f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < VoCanary::kTrackTypeCount; ++i)
        EXPECT_FLOAT_EQ(c.TrackOf(static_cast<VoCanary::TrackType>(i))->Volume(), expected[i])
            << "layer " << i;
    EXPECT_EQ(store.GetInt("tMusic", -1), 1);
    EXPECT_TRUE(VoCanary::IsMusicEnabled());
}

// Nothing has raised the layers here, so the levels to restore are 0 and only the bus comes back
// on.
TEST_F(NOnOffTest, SwitchingMusicOnStartsNoLayersThatWereSilent) {
    auto& music = Widget<NOnOffMusic>("tMusic");
    Click(music);
    EXPECT_FALSE(AudioBuses::IsOn(AudioBus::Music));
    EXPECT_TRUE(VoCanary::IsMusicEnabled()) << "muting leaves the director's switch";
    Click(music);
    Step(30);
    EXPECT_TRUE(AudioBuses::IsOn(AudioBus::Music)) << "the menus' music is heard again";
    for (const auto& t : VoCanary::Singleton().Tracks()) EXPECT_EQ(t->Volume(), 0.0f);
}

}  // namespace
}  // namespace Vo
