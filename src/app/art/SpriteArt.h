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
    // The saber model's grip, 12x28, emitter at the top.
    static platform::Sprite Hilt();

    // Every weapon's icon under IconKey, the backdrops under BackdropKey, the panel and the
    // hilt under their keys; each is drawn the first time its Pixels() are read.
    static void AddAll(const Catalogue& catalogue, platform::Resources& resources);

    static std::string IconKey(std::string_view weapon);
    static std::string BackdropKey(int index);
    static constexpr std::string_view kPanelKey = "ui/panel";
    static constexpr std::string_view kHiltKey = "model/hilt";
};

}  // namespace app
