/*
 * Runs the gun as a small state machine around canShoot. Update reads the button and OnDeviceShake
 * the sensor; both end in StartShot, which runs the Shot routine. Shot shuts the gate, spends a
 * bullet and sets off the effects, then either waits out fireRate and reopens the gate or hands
 * over to Reload, which refills and reopens it. gateHolder_ names the routine due to reopen the
 * gate, so that OnEnable can tell a gate still being served from one whose routine was stopped.
 */
#include "weapons/WeaponController.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/TweenEngine.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/Vibration.h"
#include "screens/UI_ShootingDojoManager.h"
#include "weapons/GameManager.h"
#include "weapons/ParticleSystemTools.h"
#include "weapons/ShakeDetector.h"
#include "weapons/TorchFeedback.h"

namespace {

// Resolved once: the per-frame questions then cost an array read.
const platform::ButtonId kFireButton = platform::Input::Resolve("Shoot");
constexpr float kDefaultFlashDuration = 0.15f;
constexpr std::int64_t kShotVibrationMs = 200;
constexpr float kRefillDelay = 0.35f;
constexpr float kBulletDropDelay = 0.75f;
constexpr float kBulletDropVolume = 0.075f;

platform::GameObject* Copy(const platform::Prefab* prefab, platform::GameObject* parent) {
    if (!prefab || !parent) return nullptr;
    return &parent->engine().Instantiate(*prefab, parent);
}

}  // namespace

void WeaponController::SetBulletsRemaining(int value) {
    _bulletsRemaining = value;
    if (UI_ShootingDojoManager* dojo = UI_ShootingDojoManager::instance())
        dojo->UpdateBulletText(value);
}

FireMode WeaponController::fireMode() const {
    const GameManager* manager = GameManager::instance();
    // The mode is a static: it stays readable while the scene has no GameManager.
    return manager ? manager->GetFireMode() : GameManager::selectedFireMode;
}

void WeaponController::ChangeEffectsColor(platform::Color color) {
    if (platform::ParticleSystem* ps = projectile.Get())
        ParticleSystemTools::ChangeParticleSystemColor(ps, color);
    if (platform::ParticleSystem* ps = muzzleFlash.Get())
        ParticleSystemTools::ChangeParticleSystemColor(ps, color);
}

// Works from the colours recorded in Start, so a tint set by ChangeEffectsColor can be undone
// however many times it was changed.
void WeaponController::ResetEffectsColor() {
    if (platform::ParticleSystem* ps = projectile.Get())
        ParticleSystemTools::ResetParticleSystemColor(ps, projectileInitialColors);
    if (platform::ParticleSystem* ps = muzzleFlash.Get())
        ParticleSystemTools::ResetParticleSystemColor(ps, muzzleFlashInitialColors);
}

void WeaponController::OnEnable() {
    ShakeDetector::Subscribe(ShakeCallback::Bind<&WeaponController::OnDeviceShake>(this));
    // Routines stop with the object: a pause or reload cut short by a deactivation would keep
    // the gate shut for good, so it is finished here instead.
    if (!canShoot && !gateHolder_.IsRunning()) {
        if (bulletsRemaining() > 0)
            canShoot = true;
        else
            gateHolder_ = StartRoutine(Reload());
    }
}

void WeaponController::OnDisable() {
    ShakeDetector::Unsubscribe(ShakeCallback::Bind<&WeaponController::OnDeviceShake>(this));
}

void WeaponController::Start() {
    audioSource = gameObject().GetComponent<platform::AudioSource>();
    // Kept as the fixed centre for the pitch of later shots, because Shot overwrites the source's
    // own pitch.
    if (const platform::AudioSource* source = audioSource.Get()) initialPitch = source->pitch;

    // The count starts at 0 and Shot returns at once on 0, so nothing can be fired until this
    // fills the magazine.
    SetBulletsRemaining(bulletCapacity);

    if (platform::GameObject* copy = Copy(muzzleFlashPrefab, muzzleLocation.Get())) {
        muzzleFlash = copy->GetComponent<platform::ParticleSystem>();
        // The colours are recorded as soon as the copy is made, to give ResetEffectsColor
        // something to return to.
        if (const platform::ParticleSystem* ps = muzzleFlash.Get())
            muzzleFlashInitialColors = ParticleSystemTools::RecordStartColors(*ps);
    }
    if (platform::GameObject* copy = Copy(projectilePrefab, muzzleLocation.Get())) {
        projectile = copy->GetComponent<platform::ParticleSystem>();
        if (const platform::ParticleSystem* ps = projectile.Get())
            projectileInitialColors = ParticleSystemTools::RecordStartColors(*ps);
    }
    if (platform::GameObject* copy = Copy(shellEjectionPrefab, shellEjectorLocation.Get()))
        shellEjection = copy->GetComponent<platform::ParticleSystem>();
}

void WeaponController::Update() {
    if (!canShoot) return;
    platform::Engine* engine = platform::Engine::Current();
    // Pressed this frame is also held: nothing to ask for while the button is up.
    if (!engine || !engine->input().GetButton(kFireButton)) return;
    const bool pressed = engine->input().GetButtonDown(kFireButton);
    // The mode cannot change within the frame; one shot's start leaves it as it was.
    switch (fireMode()) {
        // A held button asks again on each frame, but the canShoot test above lets a shot through
        // only once the last pause is over: with fireRate at 1.0, about one a second.
        case FireMode::Auto:
            StartShot();
            break;
        case FireMode::Single:
            if (pressed) StartShot();
            break;
        case FireMode::Burst:
            if (pressed) StartRoutine(Burst());
            break;
        // Here the button only brings up the hint; the shot itself comes from OnDeviceShake.
        case FireMode::Shake:
            if (UI_ShootingDojoManager* dojo = UI_ShootingDojoManager::instance())
                dojo->ShowShakeGesture();
            break;
    }
}

// A shake that arrives while the gate is shut is dropped, not kept for later.
void WeaponController::OnDeviceShake() {
    if (fireMode() == FireMode::Shake && canShoot) StartShot();
}

platform::RoutineHandle WeaponController::StartShot() {
    // Shot has run up to its first wait by the time the handle is tested, so a shot that found a
    // loaded magazine has already shut the gate.
    const platform::RoutineHandle shot = StartRoutine(Shot());
    // A shot that fired the last bullet has already handed the gate to the reload.
    if (shot.IsRunning()) gateHolder_ = shot;
    return shot;
}

platform::Routine WeaponController::Shot() {
    if (bulletsRemaining() <= 0) co_return;
    // Must come before any wait: with the gate still open, the next frame's Update could start a
    // second shot.
    canShoot = false;
    SetBulletsRemaining(bulletsRemaining() - 1);

    if (GameManager::isFlashEnabled) TorchFeedback::Set(true);
    if (GameManager::isVibrationEnabled) platform::Vibration::Vibrate(kShotVibrationMs);
    const GameManager* manager = GameManager::instance();
    const float flashDuration = manager ? manager->flashDuration : kDefaultFlashDuration;
    if (platform::TweenEngine* tweens = platform::TweenEngine::Current()) {
        // The callback captures nothing of the weapon, so it can still run after this object is
        // gone. It reads the flash setting when it fires, not when it is scheduled.
        tweens->DelayedCall(
            flashDuration,
            [] {
                if (GameManager::isFlashEnabled) TorchFeedback::Set(false);
            },
            true);
    }

    platform::CameraShake::Shake(cameraShakeData);
    if (platform::ParticleSystem* ps = projectile.Get()) ps->Play();
    if (platform::ParticleSystem* ps = muzzleFlash.Get(); ps && muzzleLocation) ps->Play();
    if (platform::ParticleSystem* ps = shellEjection.Get(); ps && shellEjectorLocation) ps->Play();
    if (flashScreen && GameManager::isScreenFlashEnabled)
        if (UI_ShootingDojoManager* dojo = UI_ShootingDojoManager::instance()) dojo->FlashScreen();

    if (platform::AudioSource* source = audioSource.Get()) {
        // Taken from initialPitch and not from the current pitch, so the variations do not add up
        // from shot to shot. With the defaults the result lies between 0.9 and 1.1.
        source->pitch = initialPitch + platform::Random::Range(-pitchVariation, pitchVariation);
        if (shootSound) source->PlayOneShot(shootSound, 1.0f);
    }
    ScheduleSound(bulletDropSound, kBulletDropDelay, kBulletDropVolume);
    ScheduleSound(refillSound, kRefillDelay, 1.0f);

    // With a capacity of 30, the first 29 shots wait out fireRate and reopen the gate here. The
    // thirtieth skips the pause and leaves the gate shut for Reload to open.
    if (bulletsRemaining() > 0) {
        co_await platform::WaitForSeconds(fireRate);
        canShoot = true;
        co_return;
    }
    gateHolder_ = StartRoutine(Reload());
}

// Schedules nothing without a clip, a source on an active object or a tween engine. The callback
// holds the source by Ref and looks it up again when it fires, so a source destroyed during the
// delay is skipped.
void WeaponController::ScheduleSound(const platform::AudioClip* clip, float delay, float volume) {
    const platform::AudioSource* source = audioSource.Get();
    if (!clip || !source || !source->gameObject().activeInHierarchy()) return;
    platform::TweenEngine* tweens = platform::TweenEngine::Current();
    if (!tweens) return;
    tweens->DelayedCall(
        delay,
        // PlayOneShot itself plays nothing on a source switched off.
        [target = audioSource, clip, volume] {
            if (platform::AudioSource* s = target.Get()) s->PlayOneShot(clip, volume);
        },
        true);
}

// Each shot is awaited to its end, its fireRate pause included, before the next one starts. With 2
// bullets left the second shot empties the magazine and the burst ends there, so no third shot
// follows the reload.
platform::Routine WeaponController::Burst() {
    for (int i = 0; i < 3; ++i) {
        co_await StartShot();
        if (bulletsRemaining() <= 0) co_return;
    }
}

platform::Routine WeaponController::Reload() {
    // A full magazine leaves before the gate is touched; shutting it first would leave it shut on
    // this path.
    if (bulletsRemaining() >= bulletCapacity) co_return;
    canShoot = false;
    platform::AudioSource* source = audioSource.Get();
    if (source && reloadSound) source->PlayOneShot(reloadSound, 1.0f);

    // The refill and the gate wait for the clip's length; without a clip the wait is 0 seconds.
    // The count is restored before the gate opens, so the next shot finds bullets.
    co_await platform::WaitForSeconds(reloadSound ? reloadSound->length() : 0.0f);
    SetBulletsRemaining(bulletCapacity);
    if (GameManager::isFlashEnabled) TorchFeedback::Set(false);
    canShoot = true;
}
