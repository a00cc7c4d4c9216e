/*
 * Plays sound effects through a fixed ring of sources. Both play methods look up a clip, let
 * StartClip set up the source at currentSourceIndex, and then call Advance; a PlaySoundById
 * refused before that point uses up no slot. Initialize has to run first, since it fills both the
 * name map and the ring. Marks set by PlaySoundById hold until ResetPlayStatus.
 */
#include "audio/VcSoundData.h"

#include <string>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace Vo {

using platform::AudioSource;

const platform::AudioClip& VcSoundData::NoClip() {
    static const platform::AudioClip clip =
        platform::AudioClip::Create("noClip", 44100, 1, 44100, true);
    return clip;
}

void VcSoundData::Initialize() {
    soundDictionary.clear();
    // The map holds indices into `clips`, which is why PlaySoundById checks them against its size.
    for (std::size_t i = 0; i < clips.size(); ++i) soundDictionary.try_emplace(clips[i].name, i);
    if (poolBuilt_) return;  // a second call must not add 35 more
    poolBuilt_ = true;
    platform::Engine& e = engine();
    for (int i = 0; i < kSourceCount; ++i) {
        platform::GameObject& o = e.CreateObject("Sound Effect Source " + std::to_string(i));
        auto& s = o.AddComponent<AudioSource>();
        audioSources_[static_cast<std::size_t>(i)] = &s;
        o.SetParent(&gameObject());
        s.dopplerLevel = 0.0f;
        s.maxDistance = 800.0f;
        s.spatialBlend = 0.5f;
        s.rolloffMode = AudioSource::RolloffMode::Linear;
    }
}

AudioSource* VcSoundData::StartClip(const platform::AudioClip* clip, platform::Vec2 position,
                                    bool randomPitch) {
    AudioSource* s = CurrentAudioSource();
    if (!s) return nullptr;
    s->volume = 1.0f;
    s->clip = clip;
    // A random value of 0 gives pitch 0.75, 0.5 gives 1.0 and 1 would give 1.25.
    s->pitch = randomPitch ? 0.75f + 0.5f * platform::Random::Value() : 1.0f;
    s->Play();  // restarts a slot that still plays: its older effect is cut
    // Taking the camera's z leaves only x and y to separate the effect from the camera.
    SetWorldPosition(s->gameObject(), {position.x, position.y, platform::Camera::MainPosition().z});
    return s;
}

void VcSoundData::Advance() {
    currentSourceIndex = (currentSourceIndex + 1) % kSourceCount;
}

AudioSource* VcSoundData::PlaySound(std::string_view soundName, platform::Vec2 position,
                                    bool randomPitch) {
    const platform::AudioClip* chosen = &NoClip();
    for (const platform::AudioClip* c : GameClips)
        if (c && c->name == soundName) {
            chosen = c;
            break;
        }
    AudioSource* s = StartClip(chosen, position, randomPitch);
    // Moves on even when StartClip found no source, so a destroyed one cannot block the ring.
    Advance();
    return s;
}

AudioSource* VcSoundData::PlaySoundById(std::string_view soundName, platform::Vec2 position,
                                        bool randomPitch) {
    const auto it = soundDictionary.find(std::string(soundName));
    if (it == soundDictionary.end() || it->second >= clips.size()) return nullptr;
    VcSoundEffectClip& record = clips[it->second];
    if (record.hasBeenPlayed || record.audioClip.empty()) return nullptr;
    record.hasBeenPlayed = true;
    // Raised for any bank, so VoCanary::Update can tell cheaply whether marks need clearing.
    ++marksMade_;
    const int count = static_cast<int>(record.audioClip.size());
    // currentIndex is a public field, so a value out of range starts again at 0. `count` is at
    // least 1 here.
    if (record.currentIndex < 0 || record.currentIndex >= count) record.currentIndex = 0;
    AudioSource* s = StartClip(record.audioClip[static_cast<std::size_t>(record.currentIndex)],
                               position, randomPitch);
    record.currentIndex = (record.currentIndex + 1) % count;
    Advance();
    return s;
}

void VcSoundData::ResetPlayStatus() {
    for (VcSoundEffectClip& c : clips) c.hasBeenPlayed = false;
}

}  // namespace Vo
