// A named camera shake: how strong, how rough, how it fades in and out.
#pragma once

#include <string>

namespace platform {

struct CameraShakePreset {
    std::string name;
    float magnitude = 1.0f;   // peak offset in world units
    float roughness = 10.0f;  // noise frequency
    float fadeInTime = 0.05f;
    float fadeOutTime = 0.3f;
    // Seconds at full strength before fading out: 0 is a one-off bump, negative lasts until
    // faded out.
    float duration = 0.0f;
};

}  // namespace platform
