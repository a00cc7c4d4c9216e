/*
 * Turns the catalogue into resources: a WeaponData record for each weapon and, where it has a
 * model, a prefab that builds it. AddWeaponAssets works in order of need, since each step looks up
 * by key what an earlier one registered: sprites, then a gun's effects, then its model, then the
 * record. The prefabs hold build functions, so a weapon's objects are created, its sounds asked
 * for and a gun's picture marks read when it is placed, not when it is registered. AddParticles is
 * the step the effects and the sabers share.
 */
#include "app/scenes/WeaponTemplates.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/art/PictureMarks.h"
#include "app/art/SoundSynth.h"
#include "app/art/SpriteArt.h"
#include "app/scenes/ShotLook.h"
#include "platform/devices/AudioSource.h"
#include "platform/devices/GlowLine.h"
#include "platform/ui/Image.h"
#include "weapons/SaberController.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponData.h"

namespace app {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::MinMaxGradient;
using platform::Prefab;
using platform::Resources;
using platform::Sprite;

constexpr std::string_view kCatalogueKey = "catalogue";

// The prefixes keep a weapon's model, its effects and its record (see WeaponKey) apart, though all
// of them are keyed by the same name.
std::string ModelKey(std::string_view name) {
    return "model/" + std::string(name);
}
std::string EffectKey(std::string_view name, std::string_view effect) {
    return "effect/" + std::string(name) + "/" + std::string(effect);
}

// Where a gun's picture puts its muzzle and its ejector (a sci-fi gun's vent), in the space of
// the model's recoil pivot: the picture is drawn centred there, one unit a pixel of its 64x32
// frame, y up. Read from the picture when the gun is first placed; a picture without its marks
// keeps the points every gun shared before pictures had them.
struct GunPoints {
    platform::Vec3 muzzle{31, 3.5f, 0};
    platform::Vec3 ejector{6, 4, 0};
};

// Each mark is looked up on its own, so a picture that has only its muzzle marked still keeps the
// default ejector.
GunPoints ReadGunPoints(const Catalogue::Gun& g, Catalogue::Family family) {
    GunPoints p;
    const std::string art = SpriteArt::ArtPath(g.name);
    // From the picture's top-left corner with y down to its centre with y up: a mark at (63, 12.5)
    // becomes (31, 3.5), which is the default muzzle.
    auto place = [](PictureMarks::Point m) { return platform::Vec3{m.x - 32.0f, 16.0f - m.y, 0}; };
    if (const auto m = PictureMarks::FindInFile(art, "muzzle")) p.muzzle = place(*m);
    const char* port = family == Catalogue::Family::Scifi ? "vent" : "ejector";
    if (const auto m = PictureMarks::FindInFile(art, port)) p.ejector = place(*m);
    return p;
}

// Registers the gun's projectile, muzzle flash and shell prefabs. It has to run before GunModel,
// which looks all three up by key. The build functions run long after this call has returned, so
// they capture the looks by value and hold no reference to `g`.
void AddGunEffects(Resources& r, const Catalogue::Gun& g, Catalogue::Family family) {
    const bool scifi = family == Catalogue::Family::Scifi;
    // At a constant speed a round goes speed times lifetime: 340 x 0.22 is about 75 units for a
    // rifle, 220 x 0.35 is 77 for a sci-fi gun. Change one of the two factors alone and the reach
    // changes with it.
    const ParticleLook projectile{.color = g.projectileColor,
                                  .lifetime = scifi ? 0.35f : 0.22f,
                                  .speed = scifi ? 220.0f : 340.0f,
                                  .size = scifi ? 1.1f : 0.55f,
                                  .burst = scifi ? 3 : 1,
                                  .duration = 0.05f,
                                  .direction = {1, 0, 0},
                                  .spread = scifi ? 0.05f : 0.01f};
    // Quick but very short-lived, so it stays at the muzzle: 45 x 0.06 is 2.7 units, where the
    // sparks below get 90 x 0.15, or 13.5.
    const ParticleLook flash{.color = g.muzzleFlashColor,
                             .lifetime = 0.06f,
                             .speed = 45.0f,
                             .size = 1.3f,
                             .burst = 10,
                             .duration = 0.05f,
                             .direction = {1, 0, 0},
                             .spread = 0.7f};
    const ParticleLook sparks{.color = g.muzzleFlashColor,
                              .lifetime = 0.15f,
                              .speed = 90.0f,
                              .size = 0.4f,
                              .burst = 6,
                              .duration = 0.05f,
                              .direction = {1, 0.2f, 0},
                              .spread = 1.0f};
    // Rifles throw a brass case.
    const ParticleLook shell{.color = MinMaxGradient::FromColor(g.shellColor),
                             .lifetime = 0.6f,
                             .speed = 38.0f,
                             .size = 0.5f,
                             .burst = 1,
                             .duration = 0.05f,
                             .direction = {-0.35f, 1, 0},
                             .spread = 0.25f};
    // Sci-fi guns vent instead: a quick burst of glow in the shell colour out of the vent,
    // backwards and up, and a wisp of steam tinted by it that rises and thins after it.
    const ParticleLook ventGlow{.color = MinMaxGradient::FromColor(g.shellColor),
                                .lifetime = 0.2f,
                                .speed = 60.0f,
                                .size = 0.8f,
                                .burst = 8,
                                .duration = 0.04f,
                                .direction = {-0.45f, 1, 0},
                                .spread = 0.6f,
                                .box = {4, 0.5f, 0}};
    // About a third of the way from white to the shell colour: a channel of 0.2 becomes 0.72. Only
    // the three colour channels are taken from it; the steam sets its own alpha.
    const platform::Color tint = platform::Color::Lerp({1, 1, 1, 1}, g.shellColor, 0.35f);
    const ParticleLook ventSteam{.color = MinMaxGradient::FromColor({tint.r, tint.g, tint.b, 0.5f}),
                                 .lifetime = 0.9f,
                                 .speed = 22.0f,
                                 .size = 1.5f,
                                 .burst = 5,
                                 .duration = 0.05f,
                                 .direction = {-0.3f, 1, 0},
                                 .spread = 0.5f,
                                 .box = {3, 0.5f, 0}};

    r.Add(EffectKey(g.name, "projectile"),
          std::make_shared<Prefab>(
              "Projectile", [projectile](GameObject& root) { AddParticles(root, projectile); }));
    // A bloom the size of the weapon's kick around the flash, and smoke left in the air.
    const float kick = g.shake.magnitude;
    // A single particle that does not move. A shake magnitude of 0.5 makes it 5 + 3 = 8 units in
    // size, and the smoke below 2.5 + 1 = 3.5.
    const ParticleLook bloom{.color = g.muzzleFlashColor,
                             .lifetime = 0.08f,
                             .speed = 0.0f,
                             .size = 5.0f + 6.0f * kick,
                             .burst = 1,
                             .duration = 0.02f,
                             .direction = {1, 0, 0},
                             .spread = 0.0f};
    const platform::Color haze =
        scifi ? platform::Color::Lerp({0.6f, 0.6f, 0.65f, 1}, g.shellColor, 0.5f)
              : platform::Color{0.78f, 0.78f, 0.76f, 1};
    const ParticleLook smoke{.color = MinMaxGradient::FromColor({haze.r, haze.g, haze.b, 0.6f}),
                             .lifetime = 1.3f,
                             .speed = 7.0f,
                             .size = 2.5f + 2.0f * kick,
                             .burst = scifi ? 3 : 5,
                             .duration = 0.05f,
                             .direction = {0.5f, 1, 0},
                             .spread = 0.7f};
    r.Add(EffectKey(g.name, "muzzle_flash"),
          std::make_shared<Prefab>("MuzzleFlash", [flash, sparks, bloom, smoke](GameObject& root) {
              // The flash goes on the root itself; the other looks each get a child, because
              // AddParticles adds a system to the object it is given.
              AddParticles(root, flash);
              AddParticles(root.engine().CreateObject("Sparks", &root), sparks);
              AddParticles(root.engine().CreateObject("Bloom", &root), bloom);
              AddParticles(root.engine().CreateObject("Smoke", &root), smoke).look =
                  platform::ParticleSystem::Look::Smoke;
          }));
    // Both families register under the same "shell" key, so GunModel and the controller need no
    // case for guns that throw no case; the choice is made here, when the effect is built.
    r.Add(EffectKey(g.name, "shell"),
          std::make_shared<Prefab>("ShellEjection", [=](GameObject& root) {
              if (!scifi) {
                  AddParticles(root, shell).look = platform::ParticleSystem::Look::Piece;
                  return;
              }
              AddParticles(root, ventGlow);
              AddParticles(root.engine().CreateObject("Steam", &root), ventSteam).look =
                  platform::ParticleSystem::Look::Smoke;
          }));
}

// The sprites and effects are looked up now and kept as plain pointers for the build function,
// which runs later. They must therefore be registered before this call and stay alive for as long
// as the model can be placed.
Prefab GunModel(const Resources& r, const Catalogue::Gun& g, Catalogue::Family family) {
    const Sprite* icon = r.Get<Sprite>(SpriteArt::IconKey(g.name));
    const Prefab* projectile = r.Get<Prefab>(EffectKey(g.name, "projectile"));
    const Prefab* muzzleFlash = r.Get<Prefab>(EffectKey(g.name, "muzzle_flash"));
    const Prefab* shell = r.Get<Prefab>(EffectKey(g.name, "shell"));
    const Sprite* hitMark = r.Get<Sprite>(SpriteArt::kHitMarkKey);
    // Shared by every copy of the build function: the first gun placed fills it and later ones
    // reuse the points. The optional tells "not read yet" from points that happen to equal the
    // defaults.
    auto points = std::make_shared<std::optional<GunPoints>>();
    // Capturing the reference `g` by value copies the gun itself, so the prefab does not depend on
    // the caller's list staying alive.
    return Prefab(g.name, [=](GameObject& root) {
        Engine& e = root.engine();
        if (!*points) *points = ReadGunPoints(g, family);
        // Made when the gun is first placed; later copies find them registered.
        const SoundSynth::GunClips clips = SoundSynth::GunSounds(g, family, e.resources());
        root.transform().localPosition = {0, -5, 0};
        // Large in the middle of the dojo: about two fifths of a 16:9 screen's width.
        root.transform().localScale = {2.2f, 2.2f, 2.2f};
        root.AddComponent<platform::AudioSource>();

        // The picture, the muzzle and the ejector kick back together on a shot.
        GameObject& pivot = e.CreateObject("Recoil", &root);
        // The icon is the gun's side view, four times its size in pixels in the gun's space.
        GameObject& body = e.CreateObject("Body", &pivot);
        body.transform().localScale = {4, 4, 4};
        body.AddComponent<platform::Image>().sprite = icon;
        GameObject& muzzle = e.CreateObject("Muzzle", &pivot);
        muzzle.transform().localPosition = (*points)->muzzle;
        GameObject& ejector = e.CreateObject("ShellEjector", &pivot);
        ejector.transform().localPosition = (*points)->ejector;

        // Where the rounds strike, on the target ahead of the muzzle.
        auto& look = root.AddComponent<ShotLook>();
        look.pivot = pivot;
        // Level with the muzzle and 22 units ahead of its default place at x = 31. ShotLook adds a
        // small offset to this for each mark.
        look.markAt = {53, (*points)->muzzle.y, 0};
        // A harder shake also means a longer kick: a magnitude of 0.5 gives 6 units back at the
        // height of it.
        look.kick = 3.0f + 6.0f * g.shake.magnitude;
        // ShotLook takes the marks in turn, so a fifth shot reuses the first one. Its counter
        // wraps at 60, which four divides; with a number that does not divide 60, such as seven,
        // the turn would jump at the wrap.
        for (int i = 0; i < 4; ++i) {
            // Under the root and not the pivot, so the holes stay where they are while the gun
            // kicks.
            GameObject& mark = e.CreateObject("HitMark", &root);
            mark.transform().localScale = {5, 5, 5};
            auto& img = mark.AddComponent<platform::Image>();
            img.sprite = hitMark;
            // Marks are only a picture on the target and must not take the pointer from the
            // controls.
            img.raycastTarget = false;
            img.color = {1, 1, 1, 0};  // shown by the first shot
            // A sci-fi bolt leaves a burn in its own light rather than a hole.
            if (family == Catalogue::Family::Scifi) {
                const platform::Color c = g.iconColor;
                // Halfway from the icon's colour to white: a channel of 0.2 becomes 0.6. Alpha
                // stays 0 here too, until ShotLook raises it on a shot.
                img.color = {0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, 0};
            }
            look.marks.emplace_back(img);
        }

        auto& gun = root.AddComponent<WeaponController>();
        gun.projectilePrefab = projectile;
        gun.muzzleFlashPrefab = muzzleFlash;
        gun.shellEjectionPrefab = shell;
        gun.fireLocation = muzzle;
        gun.muzzleLocation = muzzle;
        gun.shellEjectorLocation = ejector;
        gun.shootSound = clips.shot;
        gun.reloadSound = clips.reload;
        gun.refillSound = clips.refill;
        gun.bulletDropSound = clips.drop;
        gun.cameraShakeData = g.shake;
        gun.bulletCapacity = g.capacity;
        gun.fireRate = g.fireRate;
        gun.flashScreen = g.flashScreen;
        gun.pitchVariation = g.pitchVariation;
        // ShotLook knows of a shot only by this gun's round count falling, so without the link
        // there would be no kick and no mark.
        look.gun = gun;
    });
}

// Works as GunModel does: the hilt's sprite is looked up now and must already be registered, while
// the saber's data is copied into the build function. There are no effect prefabs to register
// first, since the particles are built as part of the model.
Prefab SaberModel(const Resources& r, const Catalogue::Saber& s) {
    const Sprite* hilt = r.Get<Sprite>(SpriteArt::HiltKey(s.name));
    return Prefab(s.name, [=](GameObject& root) {
        Engine& e = root.engine();
        const SoundSynth::SaberClips clips = SoundSynth::SaberSounds(s, e.resources());
        // The blade spans about seven tenths of the screen's height, the hilt below it.
        root.transform().localPosition = {0, -50, 0};
        root.transform().localScale = {2.5f, 2.5f, 2.5f};
        root.AddComponent<platform::AudioSource>().loop = true;  // the hum

        GameObject& grip = e.CreateObject("Hilt", &root);
        grip.transform().localPosition = {0, -7, 0};
        grip.transform().localScale = {2, 2, 2};
        grip.AddComponent<platform::Image>().sprite = hilt;

        auto& saber = root.AddComponent<SaberController>();
        for (std::size_t i = 0; i < s.blades.size(); ++i) {
            // The names run "Blade", "Blade 2", "Blade 3", so the first keeps the plain name
            // however many there are.
            GameObject& blade =
                e.CreateObject(i == 0 ? "Blade" : "Blade " + std::to_string(i + 1), &root);
            auto& line = blade.AddComponent<platform::GlowLine>();
            line.startPosition = s.blades[i].start;
            // Every blade ends at the model's origin, just above the middle of the hilt at y = -7;
            // the catalogue gives only the other end.
            line.endPosition = {0, 0, 0};
            line.width = s.blades[i].width;
            line.color = s.blades[i].color;
            // The controller is given each line as it is made, in the catalogue's order, and the
            // two particle systems below in the same way.
            saber.saberLines.emplace_back(line);
        }
        // Sparks shed along the blade and a slow aura around it, while activated.
        GameObject& sparks = e.CreateObject("Sparks", &root);
        sparks.transform().localPosition = {0, 30, 0};
        // With a steady rate about rate times lifetime particles are alive at once: 30 x 0.5 = 15
        // sparks, and 16 x 1 = 16 for the aura below. The sparks get 12.5 units away, the aura's
        // only 6, which keeps it close to the blade.
        saber.saberEffects.emplace_back(AddParticles(sparks, {.color = s.effectColor,
                                                              .lifetime = 0.5f,
                                                              .speed = 25.0f,
                                                              .size = 0.5f,
                                                              .burst = 6,
                                                              .rate = 30.0f,
                                                              .looping = true,
                                                              .spread = 3.1f}));
        GameObject& aura = e.CreateObject("Aura", &root);
        aura.transform().localPosition = {0, 20, 0};
        saber.saberEffects.emplace_back(AddParticles(aura, {.color = s.effectColor,
                                                            .lifetime = 1.0f,
                                                            .speed = 6.0f,
                                                            .size = 1.6f,
                                                            .burst = 4,
                                                            .rate = 16.0f,
                                                            .looping = true,
                                                            .spread = 3.1f}));

        saber.chargeUpSound = clips.chargeUp;
        saber.humSound = clips.hum;
        saber.chargeDownSound = clips.chargeDown;
        saber.reloadSound = clips.recharge;
        saber.activationSound = clips.activation;
        saber.normalCameraShakeData = s.normalShake;
        saber.activatedCameraShakeData = s.activatedShake;
        saber.batteryCapacity = s.batteryCapacity;
        saber.speed = s.speed;
        saber.activationTime = s.activationTime;
        saber.isColorChanging = s.isColorChanging;
    });
}

}  // namespace

// The one key that code outside this file can build; effects and models are reached through the
// record and the prefabs it leads to.
std::string WeaponKey(std::string_view name) {
    return "weapon/" + std::string(name);
}

// Copies the look field by field, so a field added to ParticleLook has no effect until it is
// copied here as well. The system is returned for callers to set more on it, as the smoke and the
// shells do.
platform::ParticleSystem& AddParticles(GameObject& object, const ParticleLook& look) {
    auto& ps = object.AddComponent<platform::ParticleSystem>();
    ps.startColor = look.color;
    ps.startLifetime = look.lifetime;
    ps.startSpeed = look.speed;
    ps.startSize = look.size;
    ps.burstCount = look.burst;
    ps.emissionRate = look.rate;
    ps.duration = look.duration;
    ps.looping = look.looping;
    ps.direction = look.direction;
    ps.spread = look.spread;
    ps.shapeBox = look.box;
    return ps;
}

void AddWeaponAssets(Engine& engine, const Catalogue& catalogue) {
    Resources& r = engine.resources();
    if (r.Get<Catalogue>(kCatalogueKey)) return;  // made by an earlier load of the scene
    // This copy also serves as the sign that the work is done: a later call returns above, even if
    // it brings a different catalogue.
    r.Add(std::string(kCatalogueKey), std::make_shared<Catalogue>(catalogue));
    SoundSynth::AddUi(r);
    // Has to come before the loops below, where the records and the models look their sprites up
    // by key.
    SpriteArt::AddAll(catalogue, r);

    // Looks the model up at once, not when the weapon is picked, so the model must be registered
    // first. Keys are made from the name alone, so a name has to be unique across all three lists.
    auto record = [&](const std::string& name, WeaponStyle style) {
        auto data = std::make_shared<WeaponData>();
        data->weaponName = name;
        data->weaponImage = r.Get<Sprite>(SpriteArt::IconKey(name));
        data->weaponType = style;
        data->weaponPrefab = r.Get<Prefab>(ModelKey(name));  // none without a model
        r.Add(WeaponKey(name), std::move(data));
    };
    auto guns = [&](const std::vector<Catalogue::Gun>& list, Catalogue::Family family,
                    WeaponStyle style) {
        for (const auto& g : list) {
            // Without a model a gun gets neither effects nor a prefab, but its record is still
            // made.
            if (g.hasModel) {
                AddGunEffects(r, g, family);
                r.Add(ModelKey(g.name), std::make_shared<Prefab>(GunModel(r, g, family)));
            }
            record(g.name, style);
        }
    };
    guns(catalogue.rifles, Catalogue::Family::Rifle, WeaponStyle::Rifle);
    guns(catalogue.scifi, Catalogue::Family::Scifi, WeaponStyle::Scifi);
    for (const auto& s : catalogue.sabers) {
        if (s.hasModel) r.Add(ModelKey(s.name), std::make_shared<Prefab>(SaberModel(r, s)));
        record(s.name, WeaponStyle::Saber);
    }
}

}  // namespace app
