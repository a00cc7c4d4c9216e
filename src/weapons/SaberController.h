// The controller on the root of every saber model: blade, hum, activation, battery and colours.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TweenHandle.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"
#include "platform/devices/CameraShakePreset.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/GlowLine.h"
#include "platform/devices/Gradient.h"
#include "platform/devices/ParticleSystem.h"

class SaberController : public platform::Component {
  public:
    std::vector<platform::Ref<platform::GlowLine>> saberLines;
    std::vector<platform::Ref<platform::ParticleSystem>> saberEffects;
    const platform::AudioClip* chargeUpSound = nullptr;
    const platform::AudioClip* humSound = nullptr;
    const platform::AudioClip* chargeDownSound = nullptr;
    const platform::AudioClip* reloadSound = nullptr;
    const platform::AudioClip* activationSound = nullptr;
    platform::CameraShakePreset normalCameraShakeData;
    platform::CameraShakePreset activatedCameraShakeData;
    int batteryCapacity = 30;
    int speed = 100;
    float activationTime = 2.0f;
    bool isColorChanging = false;
    platform::Ref<platform::AudioSource> audioSource;
    bool canShoot = true;
    bool isShooting = false;
    bool isEffectsPlaying = false;
    float activationTimeRemaining = 0.0f;
    std::vector<platform::Vec3> saberLineInitialStartPositions;
    std::vector<float> saberLineInitialWidths;
    std::vector<platform::Color> saberLineInitialColors;
    std::vector<std::vector<platform::MinMaxGradient>> saberEffectsInitialColors;
    platform::TweenHandle saberLineTween;
    platform::Ref<platform::CameraShaker> cameraShaker;

    float batteryRemaining() const { return _batteryRemaining; }
    // Also shows the fraction on the saber dojo's battery bar while this is the dojo's saber.
    void SetBatteryRemaining(float value);

    void ChangeEffectsColor(platform::Color color, bool instant);
    void ResetEffectsColor();

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    static constexpr float kColorTweenSeconds = 0.5f;
    static constexpr float kRechargeRetractSpeed = 75.0f;
    static constexpr float kHueHalfCycleSeconds = 3.0f;
    static constexpr float kWidthOffAtY = 1.0f;
    static constexpr int kVibrateMilliseconds = 60000;

    void PlayEffects();
    void StopEffects();
    void StopLineTweens();
    platform::Routine Recharge();
    platform::Routine HueCycle();

    float _batteryRemaining = 0.0f;
    // The countdowns in double: a 32-bit running difference drifts by up to a third of a
    // millisecond over a 30 s battery at 1/60 s frames, enough to move a boundary by a frame.
    // The float fields mirror them.
    double batteryExact_ = 0.0;
    double activationExact_ = 0.0;
    void SetBatteryExact(double value);
    // Every line tween of the last colour change: stopping only the most recent one would
    // leave the other lines fading towards an abandoned colour.
    std::vector<platform::TweenHandle> lineTweens_;
};
