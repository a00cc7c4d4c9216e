// The weapon catalogue as plain records, read from data/catalogue.json by CatalogueLoader.
// The scene turns each record into a WeaponData with a model template; nothing here knows the
// engine's objects.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/devices/CameraShakePreset.h"
#include "platform/devices/Gradient.h"

namespace app {

class Catalogue {
  public:
    enum class Family { Rifle, Saber, Scifi };

    // Lengths in seconds; the reload clip is made exactly this long, since the gun's reload
    // time is its clip's length.
    struct GunSound {
        float baseFrequency = 200.0f;  // Hz of the shot's tone
        float noise = 0.5f;            // 0 pure tone .. 1 pure noise
        float shot = 0.25f;
        float reload = 2.0f;
        float refill = 0.3f;
        float drop = 0.15f;
    };

    struct Gun {
        std::string name;
        bool hasModel = true;
        platform::Color iconColor;
        int capacity = 30;
        float fireRate = 0.1f;
        bool flashScreen = true;
        float pitchVariation = 0.1f;
        platform::MinMaxGradient projectileColor;
        platform::MinMaxGradient muzzleFlashColor;
        platform::Color shellColor{0.85f, 0.65f, 0.2f, 1.0f};
        platform::CameraShakePreset shake;
        GunSound sound;
    };

    struct Blade {
        platform::Vec3 start;  // designed start point; the blade ends at the hilt (origin)
        float width = 1.0f;
        platform::Color color;
    };

    struct SaberSound {
        float baseFrequency = 90.0f;  // Hz of the hum
        float chargeUp = 0.6f;
        float hum = 1.0f;  // one seamless loop
        float chargeDown = 0.5f;
        float activation = 0.4f;
        float recharge = 3.0f;  // the recharge takes as long as this clip
    };

    struct Saber {
        std::string name;
        bool hasModel = true;
        platform::Color iconColor;
        int batteryCapacity = 30;
        int speed = 100;
        float activationTime = 2.0f;
        bool isColorChanging = false;
        std::vector<Blade> blades;
        platform::MinMaxGradient effectColor;
        platform::CameraShakePreset normalShake;
        platform::CameraShakePreset activatedShake;
        SaberSound sound;
    };

    std::vector<Gun> rifles;
    std::vector<Saber> sabers;
    std::vector<Gun> scifi;
};

}  // namespace app
