/*
 * Runs a saber from the held fire button: each frame extends or retracts the blade, drains the
 * battery and counts down to the activation effects. Start records the designed blade and colours,
 * which Update and ResetEffectsColor later use as targets. An empty battery starts the Recharge
 * routine, which closes the canShoot gate until the refill is done. Colour changes replace one
 * another, whether they come from outside or from the hue cycle. OnDisable ends routines, feedback
 * and effects, and OnEnable restarts what must go on.
 */
#include "weapons/SaberController.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/TweenEngine.h"
#include "platform/devices/Vibration.h"
#include "screens/UI_SaberDojoManager.h"
#include "weapons/GameManager.h"
#include "weapons/ParticleSystemTools.h"
#include "weapons/TorchFeedback.h"

namespace {

// Resolved once: the per-frame questions then cost an array read.
const platform::ButtonId kFireButton = platform::Input::Resolve("Shoot");

// What platform::Input asks, fetched once for the frame's questions.
const platform::InputState* CurrentInput() {
    // Without a current engine the result is null, which Update treats as the button not being
    // held.
    platform::Engine* engine = platform::Engine::Current();
    return engine ? &engine->input() : nullptr;
}

void PlayOnce(platform::AudioSource* source, const platform::AudioClip* clip) {
    if (source && clip) source->PlayOneShot(clip, 1.0f);
}

struct HueHalf {
    float from;
    float to;
};
// The hue runs up and then back down, so there is no jump between legs; at 3 s a leg, a full cycle
// takes 6 s.
constexpr HueHalf kHueHalves[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};

// The step holds a weak handle: the line may go before its tween ends.
platform::TweenHandle LineColorTo(platform::TweenEngine& tweens,
                                  const platform::Ref<platform::GlowLine>& target,
                                  platform::Color color, float seconds) {
    // The current colour is read through the handle at once, so the caller must pass a line that
    // still exists. Starting from that colour lets a change made in mid-fade carry on smoothly.
    return tweens.To(target->color, color, seconds, [target](platform::Color c) {
        if (platform::GlowLine* line = target.Get()) line->color = c;
    });
}

}  // namespace

void SaberController::SetBatteryRemaining(float value) {
    SetBatteryExact(value);
}

// Keeps the double and its float mirror in step, so battery changes must go through here. The bar
// gets a fraction: 15 left of a capacity of 30 shows as 0.5.
void SaberController::SetBatteryExact(double value) {
    batteryExact_ = value;
    _batteryRemaining = static_cast<float>(value);
    // A replaced saber lives to the end of its last frame; its refill must not paint the bar
    // over the new saber's full battery.
    UI_SaberDojoManager* dojo = UI_SaberDojoManager::instance();
    if (dojo && dojo->GetSelectedSaber() == this)
        dojo->UpdateBatterySlider(_batteryRemaining / static_cast<float>(batteryCapacity));
}

void SaberController::Start() {
    audioSource = gameObject().GetComponent<platform::AudioSource>();
    if (platform::AudioSource* source = audioSource.Get()) source->clip = humSound;

    SetBatteryRemaining(static_cast<float>(batteryCapacity));

    // Each line is recorded before it is collapsed to zero length and width; the other way round,
    // the blade would have nothing to extend to.
    for (const auto& ref : saberLines) {
        platform::GlowLine* line = ref.Get();
        // A missing line keeps a placeholder so the recordings stay aligned by index.
        saberLineInitialStartPositions.push_back(line ? line->startPosition : platform::Vec3{});
        saberLineInitialWidths.push_back(line ? line->width : 0.0f);
        saberLineInitialColors.push_back(line ? line->color : platform::Color{});
        if (!line) continue;
        line->startPosition = {};
        line->width = 0.0f;
    }
    lineTweens_.reserve(saberLines.size());

    for (const auto& ref : saberEffects) {
        const platform::ParticleSystem* effect = ref.Get();
        saberEffectsInitialColors.push_back(effect ? ParticleSystemTools::RecordStartColors(*effect)
                                                   : std::vector<platform::MinMaxGradient>{});
    }

    cameraShaker = platform::CameraShaker::Instance();
}

void SaberController::OnEnable() {
    // Left at its resting 0, or where a hold cut short by a deactivation left it, the countdown
    // would activate the saber on its first held frame.
    activationTimeRemaining = activationTime;
    activationExact_ = activationTime;
    StopEffects();
    if (isColorChanging) StartRoutine(HueCycle());
    // A recharge cut short by a deactivation left the gate closed: it runs again from empty.
    if (!canShoot) StartRoutine(Recharge());
}

// Ends everything a hold, a recharge or a hue cycle may have left running. Blade fades started by
// a colour change are not tagged with this saber, so they are not among the tweens killed here;
// their weak handles cover a line that goes away.
void SaberController::OnDisable() {
    // Disabling the component alone leaves its routines running.
    StopAllRoutines();
    // Their tweens call back into this saber: left running they would outlive it once it is
    // destroyed, and keep refilling the bar and recolouring it while it is away.
    engine().tweens().KillTarget(this);
    StopEffects();
    if (GameManager::isFlashEnabled) TorchFeedback::Set(false);
    if (GameManager::isVibrationEnabled) platform::Vibration::Cancel();
    if (platform::CameraShaker* shaker = cameraShaker.Get()) shaker->FadeOutAll();
    // A release while disabled is never seen; the next hold must switch on afresh.
    isShooting = false;
}

// First extends or retracts the blade, then sets the effects by the countdown, and last deals with
// an empty battery and the button's release.
void SaberController::Update() {
    const float dt = platform::Time::deltaTime();
    const platform::InputState* input = CurrentInput();

    // A button held through a recharge falls to the other branch. When the gate reopens,
    // isShooting is false, so the switch-on steps run again without a new press.
    if (input && input->GetButton(kFireButton) && canShoot) {
        if (!isShooting) {
            platform::AudioSource* source = audioSource.Get();
            platform::CameraShaker* shaker = cameraShaker.Get();
            if (source) source->Stop();
            PlayOnce(source, chargeUpSound);
            // This starts the source's own clip, the hum set in Start; the charge-up sound is a
            // separate one-shot.
            if (source) source->Play();
            // One request of 60 s outlasts the default 30 s battery, so release, recharge and
            // disabling each have to cancel it.
            if (GameManager::isVibrationEnabled) platform::Vibration::Vibrate(kVibrateMilliseconds);
            if (shaker) shaker->Shake(normalCameraShakeData);
            isShooting = true;
        }
        // The battery is measured in seconds of hold: a capacity of 30 lasts 30 s.
        SetBatteryExact(batteryExact_ - dt);
        activationExact_ -= dt;
        activationTimeRemaining = static_cast<float>(activationExact_);
        // Only lines recorded by Start have a target, so the shorter list sets the limit.
        const std::size_t count =
            std::min(saberLines.size(), saberLineInitialStartPositions.size());
        for (std::size_t i = 0; i < count; ++i) {
            platform::GlowLine* line = saberLines[i].Get();
            if (!line) continue;
            // The step scales with frame time: at speed 100, a 0.02 s frame moves the start by up
            // to 2 units.
            line->startPosition = platform::Vec3::MoveTowards(
                line->startPosition, saberLineInitialStartPositions[i], speed * dt);
            line->width = saberLineInitialWidths[i];
        }
        if (GameManager::isFlashEnabled) TorchFeedback::Set(true);
    } else {
        // Letting go discards progress: after 1.9 s of a 2 s activation, the next hold counts from
        // 2 s again.
        activationTimeRemaining = activationTime;
        activationExact_ = activationTime;
        const float retract = canShoot ? static_cast<float>(speed) : kRechargeRetractSpeed;
        for (const auto& ref : saberLines) {
            platform::GlowLine* line = ref.Get();
            if (!line) continue;
            line->startPosition =
                platform::Vec3::MoveTowards(line->startPosition, {}, retract * dt);
            // The last stub is hidden by its width, before the start position has reached the
            // origin.
            if (line->startPosition.y <= kWidthOffAtY) line->width = 0.0f;
        }
        if (GameManager::isFlashEnabled) TorchFeedback::Set(false);
    }

    // "Below 0" and "at most 0" within the frame-sum tolerance: 2 s of 1/10 s frames is
    // exactly 2 s held, not more.
    if (activationExact_ < -platform::kTimeTolerance)
        PlayEffects();
    else
        StopEffects();

    // While recharging, neither a second recharge nor a release is handled; Recharge has already
    // stopped the sound, vibration and shake.
    if (!canShoot) return;

    if (batteryExact_ <= platform::kTimeTolerance) StartRoutine(Recharge());

    // Sound, vibration and shake end once, on the release itself; the blade and torch are handled
    // by the branch for an unheld button above.
    if (input && input->GetButtonUp(kFireButton)) {
        isShooting = false;
        platform::AudioSource* source = audioSource.Get();
        platform::CameraShaker* shaker = cameraShaker.Get();
        if (source) source->Stop();
        PlayOnce(source, chargeDownSound);
        if (GameManager::isVibrationEnabled) platform::Vibration::Cancel();
        if (shaker) shaker->FadeOutAll();
    }
}

// Update calls this on every frame past the countdown; the flag limits the shake and the
// activation sound to one per activation.
void SaberController::PlayEffects() {
    if (isEffectsPlaying) return;
    isEffectsPlaying = true;
    for (const auto& ref : saberEffects)
        if (platform::ParticleSystem* effect = ref.Get(); effect && !effect->isPlaying())
            effect->Play();
    if (platform::CameraShaker* shaker = cameraShaker.Get())
        shaker->Shake(activatedCameraShakeData);
    PlayOnce(audioSource.Get(), activationSound);
}

void SaberController::StopEffects() {
    if (!isEffectsPlaying) return;
    isEffectsPlaying = false;
    for (const auto& ref : saberEffects)
        if (platform::ParticleSystem* effect = ref.Get()) effect->Stop();
}

// Has to run before a new colour is applied, since a fade still running would go on writing its
// own colour over it.
void SaberController::StopLineTweens() {
    for (platform::TweenHandle& tween : lineTweens_) tween.Kill();
    lineTweens_.clear();
    saberLineTween.Kill();
}

// The blade lines fade or jump as `instant` says, but the particle effects take the colour at once
// either way. The hue cycle passes true because it calls this at every tween step and supplies the
// gradual change itself.
void SaberController::ChangeEffectsColor(platform::Color color, bool instant) {
    StopLineTweens();
    for (const auto& ref : saberLines) {
        platform::GlowLine* line = ref.Get();
        if (!line) continue;
        if (instant) {
            line->color = color;
            continue;
        }
        saberLineTween = LineColorTo(engine().tweens(), ref, color, kColorTweenSeconds);
        lineTweens_.push_back(saberLineTween);
    }
    for (const auto& ref : saberEffects)
        if (platform::ParticleSystem* effect = ref.Get())
            ParticleSystemTools::ChangeParticleSystemColor(effect, color);
}

// Fades the lines back to their recorded colours, while the particle start colours return at once.
// Before Start has recorded anything, the shorter lengths are 0 and nothing is restored.
void SaberController::ResetEffectsColor() {
    StopLineTweens();
    const std::size_t lines = std::min(saberLines.size(), saberLineInitialColors.size());
    for (std::size_t i = 0; i < lines; ++i) {
        if (!saberLines[i]) continue;
        saberLineTween = LineColorTo(engine().tweens(), saberLines[i], saberLineInitialColors[i],
                                     kColorTweenSeconds);
        lineTweens_.push_back(saberLineTween);
    }
    const std::size_t effects = std::min(saberEffects.size(), saberEffectsInitialColors.size());
    for (std::size_t i = 0; i < effects; ++i)
        if (platform::ParticleSystem* effect = saberEffects[i].Get())
            ParticleSystemTools::ResetParticleSystemColor(effect, saberEffectsInitialColors[i]);
}

// Closes the gate and ends the hold's feedback before the first wait, then refills the bar and
// reopens the gate. If a deactivation stops it at the wait, canShoot stays false, which is how
// OnEnable knows to run it again.
platform::Routine SaberController::Recharge() {
    canShoot = false;
    isShooting = false;
    if (platform::AudioSource* source = audioSource.Get()) {
        source->Stop();
        PlayOnce(source, reloadSound);
    }
    if (GameManager::isFlashEnabled) TorchFeedback::Set(false);
    if (GameManager::isVibrationEnabled) platform::Vibration::Cancel();
    if (platform::CameraShaker* shaker = cameraShaker.Get()) shaker->FadeOutAll();

    // The refill lasts as long as the reload sound, or 0 s without one.
    const float seconds = reloadSound ? reloadSound->length() : 0.0f;
    platform::TweenHandle refill =
        engine().tweens().To(0.0f, static_cast<float>(batteryCapacity), seconds,
                             [this](float value) { SetBatteryRemaining(value); });
    // The tag is what lets OnDisable find and kill this tween, whose callback holds a plain
    // pointer to the saber.
    refill.SetTarget(this);
    co_await platform::WaitForTween(refill);

    // Sets the full charge outright, so it does not depend on the value of the tween's last step.
    SetBatteryRemaining(static_cast<float>(batteryCapacity));
    canShoot = true;
}

// Has no end of its own: OnDisable stops it and OnEnable starts it again from hue 0. Waiting for
// each half keeps a single hue tween running at a time.
platform::Routine SaberController::HueCycle() {
    for (;;) {
        for (const HueHalf& leg : kHueHalves) {
            platform::TweenHandle half =
                engine().tweens().To(leg.from, leg.to, kHueHalfCycleSeconds, [this](float h) {
                    ChangeEffectsColor(platform::Color::HSVToRGB(h, 1.0f, 1.0f), true);
                });
            half.SetTarget(this);
            co_await platform::WaitForTween(half);
        }
    }
}
