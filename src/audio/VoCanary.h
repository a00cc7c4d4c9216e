// The music director and front of the sound-effect bank, on the persistent object "Canary"
// made from the template of that name on first use.
//
// Set music: each bar (a repeating System timer, re-armed with the new set's length) moves to
// a true-random successor set and starts, on each of the six layered tracks, a random clip of
// that set for its layer; the mix between layers is made by volume ramps only, so the layers
// keep playing in step while silent. Rendered music: a looped piece on one of two tracks that
// take turns, the old one fading out as the new one fades in. Ambient music: one looped clip
// per zone. The two switches (sound effects, music) live in the settings store under "tSound"
// and "tMusic"; each also opens or closes its mixer bus, so that what a person hears follows
// the switch for every source of that kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"

namespace Vo {

class VcTrack;
class VcSet;
class VcSoundData;

class VoCanary : public platform::Component {
  public:
    enum class TrackType : int {
        Ruby = 0,
        Topaz = 1,
        Emerald = 2,
        Sapphire = 3,
        Ivory = 4,
        Obsidian = 5
    };
    static constexpr int kTrackTypeCount = 6;
    enum class SetType : int {
        Set1 = 0,
        Set2,
        Set3,
        Set4,
        Set5,
        Set6,
        Set7,
        Set8,
        Set9,
        Set10,
        Set11,
        Set12
    };
    static constexpr int kSetTypeCount = 12;

    static constexpr std::string_view tSound = "tSound";
    static constexpr std::string_view tMusic = "tMusic";

    // A destroyed set reads as none here and in every lookup below.
    platform::Ref<VcSet> currentSet;
    std::vector<std::string> mapMusics{"Overworld1", "Overworld2"};
    int bgMusicId = -1;
    std::string currentRenderTrackId;
    std::vector<platform::Ref<platform::AudioSource>> fadeOutList;
    float defaultSetLength = 25.6f;
    std::vector<const platform::AudioClip*> renderedClips;
    // The named clips of rendered and ambient music: each clip of renderedClips under its
    // own name.
    std::unordered_map<std::string, const platform::AudioClip*> clipDictionary;

    VoCanary();
    ~VoCanary() override;

    // The director, made from the "Canary" template (a bare one without it) and initialised
    // on first access; made again when it was destroyed or belongs to another engine.
    static VoCanary& Singleton();
    static void Initialize() { Singleton(); }

    static bool IsSoundEnabled() { return Singleton()._IsSoundEnabled; }
    static void SetIsSoundEnabled(bool on);  // this run only; the store is not touched
    static bool IsMusicEnabled() { return Singleton()._IsMusicEnabled; }
    static void SetIsMusicEnabled(bool on);

    VcSoundData* SoundEffectData();  // looked up (and initialised) once
    const std::vector<platform::Ref<VcSet>>& Sets();
    const std::vector<std::unique_ptr<VcTrack>>& Tracks();
    VcSet* SetOf(SetType type);
    VcTrack* TrackOf(TrackType type);
    VcTrack* RenderedTrack1() const { return renderedTrack1_.get(); }
    VcTrack* RenderedTrack2() const { return renderedTrack2_.get(); }
    VcTrack* BGAmbientTrack() const { return bgAmbientTrack_.get(); }
    VcTrack* RenderedTrack();

    static void SetPosition();  // to the main camera's position
    static void SetPosition(platform::Vec3 position);

    // Layer mixes.
    static void Mute();
    static void StartMusic();
    static void StopMusic();
    void SwitchToCombat();
    void SwitchToAmbience();

    static void PlayRenderedMusic(std::string_view trackName);                 // fades of 3 s
    static void PlayRenderedMusic(std::string_view trackName, float fadeOut);  // at once
    static void PlayRenderedMusic(std::string_view trackName, float fadeIn, float fadeOut);
    void PlayMapMusic();
    void PlayBGMusic(int zoneID);
    void PlayBGMusic(std::string_view ambientName);
    void StopBGMusic();
    void RecalibrateTimers();

    static platform::AudioSource* PlaySoundGameClips(std::string_view soundEffect,
                                                     bool randomPitch);
    static platform::AudioSource* PlaySoundGameClips(std::string_view soundEffect,
                                                     platform::Vec2 position, bool randomPitch);
    static platform::AudioSource* PlaySoundClips(std::string_view soundEffect, bool randomPitch);
    platform::AudioSource* _PlaySoundEffect(std::string_view soundEffect, platform::Vec2 position,
                                            bool randomPitch);
    platform::AudioSource* _PlaySoundEffectClips(std::string_view soundEffect,
                                                 platform::Vec2 position, bool randomPitch);
    static void FadeAudioOut(platform::AudioSource* source);

    static void EnableSoundEffects();
    static void DisableSoundEffects();
    static void EnableMusic();
    static void DisableMusic();

    // Per layer (by TrackType): its volume, or the one its ramp is on the way to.
    using LayerLevels = std::array<float, kTrackTypeCount>;
    static LayerLevels CurrentLayerLevels();
    // EnableMusic, but each layer fades back over 5 s to its given level rather than to 1;
    // layers at 0 are left alone.
    static void EnableMusic(const LayerLevels& levels);

  protected:
    void Update() override;

  private:
    void _Initialize();
    void ExecuteNextBar();
    void AutoChangeToNewSet();
    void SwitchRenderedTrack();
    void SetTracksVolume(float volume, float time, bool layered, bool rendered);

    bool _IsSoundEnabled = false;
    bool _IsMusicEnabled = false;
    bool _SoundEffectDataFirstGet = false;
    platform::Ref<VcSoundData> _SoundEffectData;
    std::uint64_t marksSeen_ = 0;  // VcSoundData::marksMade() when the marks were last cleared
    bool setsCollected_ = false;
    std::vector<platform::Ref<VcSet>> _Sets;
    std::vector<std::unique_ptr<VcTrack>> _Tracks;
    std::unique_ptr<VcTrack> renderedTrack1_;
    std::unique_ptr<VcTrack> renderedTrack2_;
    VcTrack* _RenderedTrack = nullptr;
    std::unique_ptr<VcTrack> bgAmbientTrack_;
    std::vector<VcSet*> candidates_;

    static inline platform::Ref<VoCanary> _Singleton;
};

}  // namespace Vo
