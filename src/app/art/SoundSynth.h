// The weapons' sounds, made from the catalogue's sound parameters instead of shipped
// recordings. A clip is registered with its length when a weapon is first placed and made when
// it is first played, so start-up, and the headless runner, pay only for what is heard. Each
// family has its own voice (a gunshot's crack, body, mechanism and tail; a sci-fi gun's zap; a
// saber's buzzing hum) and every weapon's numbers shape it. Mono, 48 kHz like the mixer, and
// deterministic: the same record always gives the same samples, so runs and traces repeat.
//
// A clip's `name` is the short kind ("shot", "hum", ...), which is what the trace shows; the
// resource registry keys it per weapon as "<weapon>/<kind>".
#pragma once

#include <string>
#include <string_view>

#include "app/art/MusicSynth.h"
#include "app/data/Catalogue.h"
#include "platform/core/Resources.h"
#include "platform/devices/AudioClip.h"

namespace app {

class SoundSynth {
  public:
    static constexpr int kSampleRate = 48000;  // the mixer's

    // Gun family is Rifle or Scifi.
    static platform::AudioClip Shot(const Catalogue::Gun& gun, Catalogue::Family family);
    // Exactly `sound.reload` seconds long: the reload lasts as long as its clip.
    static platform::AudioClip Reload(const Catalogue::Gun& gun, Catalogue::Family family);
    static platform::AudioClip Refill(const Catalogue::Gun& gun, Catalogue::Family family);
    static platform::AudioClip BulletDrop(const Catalogue::Gun& gun);

    static platform::AudioClip ChargeUp(const Catalogue::Saber& saber);
    // Loops without a click: every component completes whole cycles over the clip.
    static platform::AudioClip Hum(const Catalogue::Saber& saber);
    static platform::AudioClip ChargeDown(const Catalogue::Saber& saber);
    static platform::AudioClip Activation(const Catalogue::Saber& saber);
    // Exactly `sound.recharge` seconds long: the recharge lasts as long as its clip.
    static platform::AudioClip Recharge(const Catalogue::Saber& saber);

    // The UI's: a soft whoosh for a view that shows or hides, a short click, and the
    // menu's music, the director's bars as one stereo loop without a seam.
    static constexpr float kViewSeconds = 0.28f;
    static constexpr float kClickSeconds = 0.06f;
    static constexpr float kMusicSeconds = MusicSynth::kMenuSeconds;
    static platform::AudioClip ViewCue();
    static platform::AudioClip ButtonClick();
    static platform::AudioClip Music();
    // Registers the three under Key("ui", kind), each made when it is first played.
    static void AddUi(platform::Resources& resources);
    // A weapon's clips from `resources`, registered there on first use and synthesised when
    // each is first played.
    struct GunClips {
        const platform::AudioClip* shot;
        const platform::AudioClip* reload;
        const platform::AudioClip* refill;
        const platform::AudioClip* drop;
    };
    struct SaberClips {
        const platform::AudioClip* chargeUp;
        const platform::AudioClip* hum;
        const platform::AudioClip* chargeDown;
        const platform::AudioClip* activation;
        const platform::AudioClip* recharge;
    };
    static GunClips GunSounds(const Catalogue::Gun& gun, Catalogue::Family family,
                              platform::Resources& resources);
    static SaberClips SaberSounds(const Catalogue::Saber& saber, platform::Resources& resources);

    // Registers every weapon's clips, also those of weapons without a model.
    static void AddAll(const Catalogue& catalogue, platform::Resources& resources);

    static std::string Key(std::string_view weapon, std::string_view kind);
};

}  // namespace app
