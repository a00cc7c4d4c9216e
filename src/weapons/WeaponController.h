// The gun on the root of every rifle and sci-fi model: fires on the "Shoot" button or on a
// device shake as the shared fire mode says, with sound, particles, camera shake, torch,
// vibration and screen flash, counts the magazine down on the dojo screen and reloads itself
// when the last bullet is fired.
//
// Gate: `canShoot` is false from a shot until its `fireRate` pause has passed, and through a
// reload. Each shot's delayed calls (torch off, refill and bullet-drop sounds) run in real time.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"
#include "platform/devices/CameraShakePreset.h"
#include "platform/devices/Gradient.h"
#include "platform/devices/ParticleSystem.h"
#include "weapons/FireMode.h"

class WeaponController : public platform::Component {
  public:
    const platform::Prefab* projectilePrefab = nullptr;
    const platform::Prefab* muzzleFlashPrefab = nullptr;
    const platform::Prefab* shellEjectionPrefab = nullptr;
    platform::Ref<platform::GameObject> fireLocation;  // held for the model; not read here
    platform::Ref<platform::GameObject> muzzleLocation;
    platform::Ref<platform::GameObject> shellEjectorLocation;
    const platform::AudioClip* shootSound = nullptr;
    const platform::AudioClip* reloadSound = nullptr;  // its length is the reload time
    const platform::AudioClip* refillSound = nullptr;
    const platform::AudioClip* bulletDropSound = nullptr;
    platform::CameraShakePreset cameraShakeData;
    int bulletCapacity = 30;
    float fireRate = 1.0f;  // seconds of pause after a shot
    bool flashScreen = true;
    platform::Ref<platform::AudioSource> audioSource;
    platform::Ref<platform::ParticleSystem> muzzleFlash;
    platform::Ref<platform::ParticleSystem> shellEjection;
    platform::Ref<platform::ParticleSystem> projectile;
    std::vector<platform::MinMaxGradient> projectileInitialColors;
    std::vector<platform::MinMaxGradient> muzzleFlashInitialColors;
    float pitchVariation = 0.1f;
    float initialPitch = 1.0f;
    bool canShoot = true;

    int bulletsRemaining() const { return _bulletsRemaining; }
    // Also shows the count on the shooting dojo's counter.
    void SetBulletsRemaining(int value);

    void ChangeEffectsColor(platform::Color color);
    void ResetEffectsColor();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    FireMode fireMode() const;
    void OnDeviceShake();
    // Starts a shot and, while it holds the gate, remembers it as the gate's holder.
    platform::RoutineHandle StartShot();
    platform::Routine Shot();
    platform::Routine Burst();
    platform::Routine Reload();
    void ScheduleSound(const platform::AudioClip* clip, float delay, float volume);

    int _bulletsRemaining = 0;
    // The shot pause or reload that will reopen the gate.
    platform::RoutineHandle gateHolder_;
};
