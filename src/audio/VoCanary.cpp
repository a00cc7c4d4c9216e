/*
 * Directs all music and sound effects from one object that Singleton makes on demand. Layered
 * music runs as a chain of bars: ExecuteNextBar picks a set, starts one clip per layer and re-arms
 * its own timer. The bars keep running at volume 0, so the mixes only ramp volumes. Rendered
 * pieces crossfade between two further tracks, and zone ambience has a track of its own. Effects
 * go to the VcSoundData bank, whose once-a-frame marks Update clears. The stored switches are read
 * once, in _Initialize.
 */
#include "audio/VoCanary.h"

#include <algorithm>
#include <string>

#include "audio/VcSet.h"
#include "audio/VcSoundData.h"
#include "audio/VcTrack.h"
#include "framework/VoTime.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Time.h"
#include "platform/devices/AudioBus.h"
#include "util/VoDice.h"

namespace Vo {

using platform::AudioBus;
using platform::AudioBuses;
using platform::AudioSource;

namespace {

// Ramp time of the layers when music is started, stopped or enabled again.
constexpr float kMixSeconds = 5.0f;
constexpr float kRenderedOutSeconds = 3.0f;

// A missing key reads as on, any value other than 1 as off.
bool StoredOn(std::string_view key) {
    // With no store at all the switch reads as on too.
    const platform::SettingsStore* store = platform::SettingsStore::Current();
    return (store ? store->GetInt(key, 1) : 1) == 1;
}

void Store(std::string_view key, int value) {
    // Without a store the choice lasts only as long as the running object.
    if (platform::SettingsStore* store = platform::SettingsStore::Current()) {
        store->SetInt(key, value);
        store->Save();
    }
}

}  // namespace

VoCanary::VoCanary() = default;
VoCanary::~VoCanary() = default;

// Returns the live instance only when it belongs to the current engine, and otherwise makes one
// from the prefab, or from an empty object when there is none. An engine must be current, because
// it is used unchecked.
VoCanary& VoCanary::Singleton() {
    platform::Engine* e = platform::Engine::Current();
    if (VoCanary* c = _Singleton.Get(); c && &c->gameObject().engine() == e) return *c;
    const platform::Prefab* prefab = e->resources().GetPrefab("Canary");
    platform::GameObject& object =
        prefab ? e->Instantiate(*prefab, nullptr, "Canary") : e->CreateObject("Canary");
    object.SetName("Canary");
    object.SetActive(true);
    e->DontDestroyOnLoad(object);
    VoCanary* c = object.GetComponent<VoCanary>();
    if (!c) c = &object.AddComponent<VoCanary>();
    // Must be set before _Initialize, which calls Mute and SetPosition; both come back through
    // Singleton and would otherwise build another instance.
    _Singleton = c;
    c->_Initialize();
    return *c;
}

// The order matters: the rendered tracks must exist before Mute, which uses them unchecked, and
// the first bar starts before Mute so that it begins silent.
void VoCanary::_Initialize() {
    _IsMusicEnabled = StoredOn(tMusic);
    _IsSoundEnabled = StoredOn(tSound);
    AudioBuses::SetOn(AudioBus::Music, _IsMusicEnabled);
    AudioBuses::SetOn(AudioBus::Effects, _IsSoundEnabled);
    // The Emerald tag has no effect on the mixes, since TrackOf searches only the layers in
    // Tracks().
    renderedTrack1_ = std::make_unique<VcTrack>(TrackType::Emerald, gameObject());
    renderedTrack2_ = std::make_unique<VcTrack>(TrackType::Emerald, gameObject());
    bgAmbientTrack_ = std::make_unique<VcTrack>(TrackType::Emerald, gameObject());
    renderedTrack1_->SetTraceName("RenderedTrack1");
    renderedTrack2_->SetTraceName("RenderedTrack2");
    bgAmbientTrack_->SetTraceName("BGAmbientTrack");
    fadeOutList.clear();
    if (!Sets().empty()) {
        candidates_.clear();
        for (const auto& set : _Sets)
            if (VcSet* s = set.Get()) candidates_.push_back(s);
        // Only a starting point: ExecuteNextBar moves on to a successor first, so the first bar
        // heard may already come from another set.
        currentSet = VoDice::TrueRandomMemberOf(candidates_, false);
        ExecuteNextBar();
    }
    Mute();
    SetPosition();
    clipDictionary.clear();
    // When two clips share a name, the first stays.
    for (const platform::AudioClip* clip : renderedClips)
        if (clip) clipDictionary.try_emplace(clip->name, clip);
}

void VoCanary::SetIsSoundEnabled(bool on) {
    // Singleton comes before the bus: making the instance applies the stored switch to the buses,
    // which would undo a value set earlier. SetIsMusicEnabled keeps the same order.
    Singleton()._IsSoundEnabled = on;
    AudioBuses::SetOn(AudioBus::Effects, on);
}

void VoCanary::SetIsMusicEnabled(bool on) {
    Singleton()._IsMusicEnabled = on;
    AudioBuses::SetOn(AudioBus::Music, on);
}

// ---- members made on first use

VcSoundData* VoCanary::SoundEffectData() {
    // The flag records that the search was made, not that it succeeded, so an object without a
    // bank is not searched again on every call.
    if (!_SoundEffectDataFirstGet) {
        _SoundEffectDataFirstGet = true;
        _SoundEffectData = gameObject().GetComponent<VcSoundData>();
        if (VcSoundData* bank = _SoundEffectData.Get()) bank->Initialize();
    }
    return _SoundEffectData.Get();
}

const std::vector<platform::Ref<VcSet>>& VoCanary::Sets() {
    // Collected once, so a set added to the object later is not noticed.
    if (!setsCollected_) {
        setsCollected_ = true;
        const platform::GameObject& o = gameObject();
        for (std::size_t i = 0; i < o.componentCount(); ++i)
            if (auto* set = dynamic_cast<VcSet*>(&o.component(i)); set && !set->isDestroyed()) {
                // The length becomes the period of the bar timer, so 0 is replaced before a set
                // can be used.
                if (set->lengthInSeconds == 0.0f) set->lengthInSeconds = defaultSetLength;
                _Sets.push_back(set);
            }
    }
    return _Sets;
}

const std::vector<std::unique_ptr<VcTrack>>& VoCanary::Tracks() {
    if (_Tracks.empty()) {
        // Indexed by the number of the TrackType, so the names must stay in the enum's order.
        static constexpr const char* kNames[kTrackTypeCount] = {"Ruby",     "Topaz", "Emerald",
                                                                "Sapphire", "Ivory", "Obsidian"};
        for (int i = 0; i < kTrackTypeCount; ++i) {
            _Tracks.push_back(std::make_unique<VcTrack>(static_cast<TrackType>(i), gameObject()));
            _Tracks.back()->SetTraceName(kNames[i]);
        }
    }
    return _Tracks;
}

VcSet* VoCanary::SetOf(SetType type) {
    // The first set of a type wins; another set of the same type cannot be reached through here.
    for (const auto& set : Sets())
        if (VcSet* s = set.Get(); s && s->type == type) return s;
    return nullptr;
}

VcTrack* VoCanary::TrackOf(TrackType type) {
    for (const auto& t : Tracks())
        if (t->type == type) return t.get();
    return nullptr;
}

VcTrack* VoCanary::RenderedTrack() {
    if (!_RenderedTrack) _RenderedTrack = renderedTrack1_.get();
    return _RenderedTrack;
}

void VoCanary::SetPosition() {
    SetPosition(platform::Camera::MainPosition());
}

void VoCanary::SetPosition(platform::Vec3 position) {
    platform::SetWorldPosition(Singleton().gameObject(), position);
}

// ---- set music

void VoCanary::ExecuteNextBar() {
    // Every bar may change sets, so the clips and the timer below both use the set chosen here. A
    // layer for which that set has no clip is left alone, and its last clip plays out.
    AutoChangeToNewSet();
    VcSet* set = currentSet.Get();
    if (!set) return;
    for (const auto& track : Tracks())
        if (const VcMiniClip* clip = set->RandomClipForTrack(track->type))
            track->SetAndPlayClip(clip->audioClip, false, 0.0f);
    // With VoTime's own object as origin: no removal by object stops the bars.
    VoTime::Add(VoTime::TimeSpaceType::System, VoidDelegate::Bind<&VoCanary::ExecuteNextBar>(*this),
                set->lengthInSeconds, 0);
}

// Gathers the sets that may follow the current one and draws among them. With setsToGoTo of Set1,
// Set1 and another type, Set1 enters the draw twice and so has two of three entries.
void VoCanary::AutoChangeToNewSet() {
    const VcSet* current = currentSet.Get();
    if (!current) return;
    candidates_.clear();
    // A type that no set has is left out, and a set with nowhere to go stays: the bars go on.
    auto add = [this](SetType type) {
        if (VcSet* s = SetOf(type)) candidates_.push_back(s);
    };
    if (current->canGoToAllSets)
        for (int t = 0; t < kSetTypeCount; ++t) add(static_cast<SetType>(t));
    else
        for (SetType t : current->setsToGoTo) add(t);
    if (!candidates_.empty()) currentSet = VoDice::TrueRandomMemberOf(candidates_, false);
}

void VoCanary::RecalibrateTimers() {
    // Ruby's play position serves as the clock of the bar.
    VcTrack* ruby = TrackOf(TrackType::Ruby);
    const VcSet* set = currentSet.Get();
    if (!set || !ruby) return;
    const AudioSource* s = ruby->CurrentAudioSource();
    // For a bar of 8 seconds with 5.5 played, 2.5 remain. ExecuteNextBar then puts the full length
    // back. When nothing remains, the timer is left as it is.
    const float remaining = set->lengthInSeconds - (s ? s->time() : 0.0f);
    if (remaining > 0.0f)
        VoTime::Add(VoTime::TimeSpaceType::System,
                    VoidDelegate::Bind<&VoCanary::ExecuteNextBar>(*this), remaining, 0);
}

// ---- layer mixes

void VoCanary::SetTracksVolume(float volume, float time, bool layered, bool rendered) {
    if (layered)
        for (const auto& t : Tracks()) t->SetVolumeTarget(volume, time, nullptr);
    if (rendered) {
        renderedTrack1_->SetVolumeTarget(volume, time, nullptr);
        renderedTrack2_->SetVolumeTarget(volume, time, nullptr);
    }
}

void VoCanary::Mute() {
    VoCanary& c = Singleton();
    // Time 0 also cancels ramps still under way. The sources go on playing unheard, and the
    // ambience track is not touched.
    c.SetTracksVolume(0.0f, 0.0f, true, true);
    // Forgetting the name lets PlayRenderedMusic start the same piece again, since it ignores a
    // request for the current one.
    c.currentRenderTrackId.clear();
}

void VoCanary::StartMusic() {
    // Raises the layers only; a rendered piece that is playing keeps its volume.
    Singleton().SetTracksVolume(1.0f, kMixSeconds, true, false);
}

void VoCanary::StopMusic() {
    Singleton().SetTracksVolume(0.0f, kMixSeconds, true, false);
}

// Lowers Ruby under a rising Obsidian and silences rendered and ambient music faster than that.
// The other four layers keep their levels. SwitchToAmbience reverses the two layers in 8 seconds
// instead of 20.
void VoCanary::SwitchToCombat() {
    if (!_IsMusicEnabled) return;
    TrackOf(TrackType::Ruby)->SetVolumeTarget(0.3f, 20.0f, nullptr);
    TrackOf(TrackType::Obsidian)->SetVolumeTarget(1.0f, 20.0f, nullptr);
    renderedTrack1_->SetVolumeTarget(0.0f, 3.0f, nullptr);
    renderedTrack2_->SetVolumeTarget(0.0f, 3.0f, nullptr);
    bgAmbientTrack_->SetVolumeTarget(0.0f, 3.0f, nullptr);
    currentRenderTrackId.clear();
}

void VoCanary::SwitchToAmbience() {
    if (!_IsMusicEnabled) return;
    TrackOf(TrackType::Ruby)->SetVolumeTarget(1.0f, 8.0f, nullptr);
    TrackOf(TrackType::Obsidian)->SetVolumeTarget(0.0f, 8.0f, nullptr);
    renderedTrack1_->SetVolumeTarget(0.0f, 3.0f, nullptr);
    renderedTrack2_->SetVolumeTarget(0.0f, 3.0f, nullptr);
    bgAmbientTrack_->SetVolumeTarget(0.0f, 3.0f, nullptr);
    currentRenderTrackId.clear();
}

// ---- rendered and ambient music

void VoCanary::PlayRenderedMusic(std::string_view trackName) {
    PlayRenderedMusic(trackName, kRenderedOutSeconds, kRenderedOutSeconds);
}

void VoCanary::PlayRenderedMusic(std::string_view trackName, float fadeOut) {
    // With two arguments the number is the fade-out of the old piece; the new one starts at full
    // volume.
    PlayRenderedMusic(trackName, 0.0f, fadeOut);
}

// Crossfades to a looping piece: the current rendered track fades out and stops while the other
// one takes the clip and fades in.
void VoCanary::PlayRenderedMusic(std::string_view trackName, float fadeIn, float fadeOut) {
    VoCanary& c = Singleton();
    if (!c._IsMusicEnabled) return;
    // Comes before the name check, so the layers fade even when the piece is already the current
    // one.
    StopMusic();
    if (c.currentRenderTrackId == trackName) return;
    // Has to precede the switch, because RenderedTrack still names the outgoing track here.
    c.RenderedTrack()->FadeOut(fadeOut);
    c.SwitchRenderedTrack();
    VcTrack* track = c.RenderedTrack();
    // The incoming track may still be fading out from an earlier change.
    track->StopAll();
    if (const auto it = c.clipDictionary.find(std::string(trackName));
        it != c.clipDictionary.end()) {
        track->SetAndPlayClip(it->second, true, 0.0f);
        track->SetVolume(0.0f);
        // Besides fading in, this replaces the end timer and callback of an unfinished FadeOut,
        // whose StopAll would otherwise cut the new piece. From 0 over 3 seconds the volume rises
        // by a third per second.
        track->SetVolumeTarget(1.0f, fadeIn, nullptr);
    }
    // Kept even when no clip has that name, so a repeated request does nothing more.
    c.currentRenderTrackId = std::string(trackName);
}

void VoCanary::SwitchRenderedTrack() {
    _RenderedTrack =
        RenderedTrack() == renderedTrack1_.get() ? renderedTrack2_.get() : renderedTrack1_.get();
}

void VoCanary::PlayMapMusic() {
    if (mapMusics.empty()) return;
    // Any piece of the list that is already current plays on, rather than being swapped for
    // another at each call.
    if (std::find(mapMusics.begin(), mapMusics.end(), currentRenderTrackId) != mapMusics.end())
        return;
    const int i = VoDice::RegularRange(0, static_cast<int>(mapMusics.size()));
    PlayRenderedMusic(mapMusics[static_cast<std::size_t>(i)], kRenderedOutSeconds,
                      kRenderedOutSeconds);
}

void VoCanary::PlayBGMusic(int zoneID) {
    if (!_IsMusicEnabled || zoneID == bgMusicId) return;
    // Noted before the lookup, so a zone without a clip is not looked up again on each call, and
    // the ambience of the zone before goes on. Zone 3 looks for "BG_Z3".
    bgMusicId = zoneID;
    const std::string name = "BG_Z" + std::to_string(zoneID);
    const auto it = clipDictionary.find(name);
    if (it == clipDictionary.end()) return;
    platform::Log::Info("Play " + name);
    bgAmbientTrack_->SetAndPlayClip(it->second, true, 0.0f);
}

void VoCanary::PlayBGMusic(std::string_view ambientName) {
    if (!_IsMusicEnabled) return;
    const auto it = clipDictionary.find(std::string(ambientName));
    if (it != clipDictionary.end()) bgAmbientTrack_->SetAndPlayClip(it->second, true, 0.0f);
}

void VoCanary::StopBGMusic() {
    bgAmbientTrack_->StopAll();
    // Forgets the zone, so that PlayBGMusic can start the same one again.
    bgMusicId = -1;
}

// ---- sound effects

AudioSource* VoCanary::PlaySoundGameClips(std::string_view soundEffect, bool randomPitch) {
    // Without a position the effect is placed at the camera's x and y.
    const platform::Vec3 camera = platform::Camera::MainPosition();
    return PlaySoundGameClips(soundEffect, {camera.x, camera.y}, randomPitch);
}

AudioSource* VoCanary::PlaySoundGameClips(std::string_view soundEffect, platform::Vec2 position,
                                          bool randomPitch) {
    return Singleton()._PlaySoundEffect(soundEffect, position, randomPitch);
}

AudioSource* VoCanary::PlaySoundClips(std::string_view soundEffect, bool randomPitch) {
    const platform::Vec3 camera = platform::Camera::MainPosition();
    // Goes by the names of the bank's records, with their variations and once-a-frame limit,
    // whereas PlaySoundGameClips goes by the names of the clips themselves.
    return Singleton()._PlaySoundEffectClips(soundEffect, {camera.x, camera.y}, randomPitch);
}

AudioSource* VoCanary::_PlaySoundEffect(std::string_view soundEffect, platform::Vec2 position,
                                        bool randomPitch) {
    if (!_IsSoundEnabled) return nullptr;
    VcSoundData* bank = SoundEffectData();
    return bank ? bank->PlaySound(soundEffect, position, randomPitch) : nullptr;
}

AudioSource* VoCanary::_PlaySoundEffectClips(std::string_view soundEffect, platform::Vec2 position,
                                             bool randomPitch) {
    if (!_IsSoundEnabled) return nullptr;
    VcSoundData* bank = SoundEffectData();
    return bank ? bank->PlaySoundById(soundEffect, position, randomPitch) : nullptr;
}

void VoCanary::FadeAudioOut(AudioSource* source) {
    VoCanary& c = Singleton();
    // Only queued here; Update does the fading, and the list's references let it drop a source
    // that has been destroyed.
    if (c._IsSoundEnabled && source) c.fadeOutList.emplace_back(source);
}

void VoCanary::Update() {
    const float dt = platform::Time::deltaTime();
    // Runs backwards, so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = fadeOutList.size(); i-- > 0;) {
        AudioSource* s = fadeOutList[i].Get();
        if (s) {
            // One unit of volume per second: a source at 0.5 is silent after half a second. It is
            // not stopped, only left at 0.
            s->volume -= dt;
            if (s->volume > 0.0f) continue;
            s->volume = 0.0f;
        }
        fadeOutList.erase(fadeOutList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The bank is looked up (and made) on the first frame; after that its marks need clearing
    // only once something was played by id.
    if (_SoundEffectDataFirstGet && marksSeen_ == VcSoundData::marksMade()) return;
    // The count covers all banks, so a play in another bank costs at most one needless clearing
    // here.
    marksSeen_ = VcSoundData::marksMade();
    if (VcSoundData* bank = SoundEffectData()) bank->ResetPlayStatus();
}

// ---- switches

void VoCanary::EnableSoundEffects() {
    // Stored first, so that an instance made by the next call already reads the new value.
    Store(tSound, 1);
    SetIsSoundEnabled(true);
}

void VoCanary::DisableSoundEffects() {
    Store(tSound, 0);
    SetIsSoundEnabled(false);
}

void VoCanary::EnableMusic() {
    Store(tMusic, 1);
    // Brings every layer to full volume; the overload taking levels restores a remembered mix
    // instead.
    StartMusic();
    SetIsMusicEnabled(true);
}

VoCanary::LayerLevels VoCanary::CurrentLayerLevels() {
    LayerLevels levels{};
    for (int i = 0; i < kTrackTypeCount; ++i)
        if (const VcTrack* t = Singleton().TrackOf(static_cast<TrackType>(i)))
            levels[static_cast<std::size_t>(i)] = t->volumeTarget;
    return levels;
}

void VoCanary::EnableMusic(const LayerLevels& levels) {
    Store(tMusic, 1);
    for (int i = 0; i < kTrackTypeCount; ++i) {
        const float level = levels[static_cast<std::size_t>(i)];
        // Layers at level 0 are skipped and keep their present volume, which is already 0 after
        // DisableMusic.
        if (VcTrack* t = Singleton().TrackOf(static_cast<TrackType>(i)); t && level > 0.0f)
            t->SetVolumeTarget(level, kMixSeconds, nullptr);
    }
    SetIsMusicEnabled(true);
}

void VoCanary::DisableMusic() {
    Store(tMusic, 0);
    Mute();
    // Needed besides Mute, which leaves the ambience track alone. The bar timer keeps running, so
    // the layers can be faded back in at any time.
    Singleton().StopBGMusic();
    SetIsMusicEnabled(false);
}

}  // namespace Vo
