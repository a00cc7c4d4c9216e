// Small pictures: a silhouette icon for each weapon in its catalogue colour, the dojo
// backdrops and the UI panel. Deterministic, like the sounds; drawn when first shown.
#pragma once

#include <string>
#include <string_view>

#include "app/data/Catalogue.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/ui/Sprite.h"

namespace app {

class SpriteArt {
  public:
    static constexpr int kBackdropCount = 3;

    // Guns are 64x32 side views; sabers 32x64, blade up.
    static platform::Sprite GunIcon(std::string_view name, platform::Color color,
                                    Catalogue::Family family);
    static platform::Sprite SaberIcon(std::string_view name, platform::Color color, int bladeCount);
    // 0 dusk hall, 1 bamboo garden, 2 night range; 96x54.
    static platform::Sprite Backdrop(int index);
    static platform::Sprite Panel();
    // The saber model's grip where there is no vector picture, 12x28, emitter at the top.
    static platform::Sprite Hilt();

    // Every weapon's icon under IconKey, the backdrops under BackdropKey, the panel and the
    // hilt under their keys; each is drawn the first time its Pixels() are read.
    static void AddAll(const Catalogue& catalogue, platform::Resources& resources);

    static std::string IconKey(std::string_view weapon);
    // A saber model's own grip: the hilt part of its picture.
    static std::string HiltKey(std::string_view saber);
    // The weapon's vector picture: art/weapons/<name in lower case, words joined by '-'>.svg
    // where DataFilePath finds it, so a copied binary reads its own pictures.
    static std::string ArtPath(std::string_view weapon);
    static std::string Slug(std::string_view name);
    // Where a saber's grip lies in its 32x64 picture: the emitter at the top edge.
    static constexpr float kHiltView[4] = {10, 36, 12, 28};
    static std::string BackdropKey(int index);
    static constexpr std::string_view kPanelKey = "ui/panel";
    static constexpr std::string_view kHiltKey = "model/hilt";
    // Where a round struck: a hole in a scorch, 8x8, faded by the scene.
    static constexpr std::string_view kHitMarkKey = "effect/hit-mark";
    static platform::Sprite HitMark();
};

}  // namespace app
