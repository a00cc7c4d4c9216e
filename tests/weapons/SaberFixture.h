// A saber dojo scene with every service a saber reaches: the dojo with its container and
// battery bar, the torch behind the desktop Java bridge, a camera shaker and the frame-delayed
// calls. The saber template has one or two blades starting at designed points on the y axis,
// an effect with a child system, and clips of known length.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Trace.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"
#include "platform/devices/CameraShakePreset.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/GlowLine.h"
#include "platform/devices/Gradient.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/TorchDevice.h"
#include "platform/ui/Slider.h"
#include "screens/UI_SaberDojoManager.h"
#include "ui/DelayedCallManager.h"
#include "weapons/FlashlightPlugin.h"
#include "weapons/GameManager.h"
#include "weapons/SaberController.h"
#include "weapons/WeaponDevicesFixture.h"

// What varies between the saber models the tests place.
struct SaberOptions {
    int lines = 1;
    bool hueCycle = false;
    int batteryCapacity = 30;
};

class SaberFixture : public WeaponDevicesFixture {
  protected:
    // Dyadic, so the battery and the blade move by exact amounts each frame.
    static constexpr float kDt = 1.0f / 64;
    static constexpr int kFps = 64;
    static constexpr float kReloadSeconds = 0.5f;

    // At speed 100 the first blade takes 0.6 s to extend.
    static constexpr platform::Vec3 kBladeStart{0, 60, 0};
    static constexpr platform::Vec3 kSecondBladeStart{0, 40, 0};
    static constexpr float kBladeWidth = 2.0f;
    static constexpr float kSecondBladeWidth = 1.0f;
    static constexpr platform::Color kBladeColor{1, 0, 0, 1};
    static constexpr platform::Color kSecondBladeColor{0, 0, 1, 1};
    static constexpr platform::Color kSparkColor{1, 1, 0, 1};

    SaberFixture() {
        chargeUpClip = Clip("chargeup", 0.25f);
        humClip = Clip("hum", 1.0f);
        chargeDownClip = Clip("chargedown", 0.25f);
        reloadClip = Clip("reload", kReloadSeconds);
        activationClip = Clip("activation", 0.25f);

        engine.CreateObject("DelayedCalls").AddComponent<DelayedCallManager>();
        flashlight = &engine.CreateObject("Flashlight").AddComponent<FlashlightPlugin>();
        shaker = &engine.CreateObject("Camera").AddComponent<platform::CameraShaker>();

        // Built inactive so that the dojo wakes with its fields set, as a scene's would.
        saberDojoObject = &engine.CreateObject("SaberDojo");
        saberDojoObject->SetActive(false);
        saberContainer = &engine.CreateObject("SaberContainer", saberDojoObject);
        batterySlider =
            &engine.CreateObject("Battery", saberDojoObject).AddComponent<platform::Slider>();
        saberDojo = &saberDojoObject->AddComponent<UI_SaberDojoManager>();
        saberDojo->weaponContainer = saberContainer;
        saberDojo->batterySlider = batterySlider;
        saberDojoObject->SetActive(true);

        Step();
    }

    static constexpr int Frames(float seconds) { return static_cast<int>(seconds * kFps + 0.5f); }

    platform::Prefab SaberPrefab(SaberOptions options = {}) {
        return platform::Prefab("Saber", [this, options](platform::GameObject& root) {
            root.AddComponent<platform::AudioSource>().loop = true;
            auto& saber = root.AddComponent<SaberController>();
            saber.chargeUpSound = &chargeUpClip;
            saber.humSound = &humClip;
            saber.chargeDownSound = &chargeDownClip;
            saber.reloadSound = &reloadClip;
            saber.activationSound = &activationClip;
            saber.normalCameraShakeData.name = "normal";
            saber.normalCameraShakeData.duration = -1.0f;
            saber.activatedCameraShakeData.name = "activated";
            saber.activatedCameraShakeData.duration = -1.0f;
            saber.batteryCapacity = options.batteryCapacity;
            saber.isColorChanging = options.hueCycle;

            auto addLine = [&](const char* name, platform::Vec3 start, float width,
                               platform::Color color) {
                auto& line = engine.CreateObject(name, &root).AddComponent<platform::GlowLine>();
                line.startPosition = start;
                line.width = width;
                line.color = color;
                saber.saberLines.push_back(&line);
            };
            addLine("Blade", kBladeStart, kBladeWidth, kBladeColor);
            if (options.lines > 1)
                addLine("SecondBlade", kSecondBladeStart, kSecondBladeWidth, kSecondBladeColor);

            platform::GameObject& sparksObject = engine.CreateObject("Sparks", &root);
            auto& sparks = sparksObject.AddComponent<platform::ParticleSystem>();
            sparks.looping = true;
            sparks.startColor = platform::MinMaxGradient::FromColor(kSparkColor);
            auto& embers = engine.CreateObject("Embers", &sparksObject)
                               .AddComponent<platform::ParticleSystem>();
            embers.looping = true;
            embers.startColor = EmberColors();
            saber.saberEffects.push_back(&sparks);
        });
    }

    static platform::MinMaxGradient EmberColors() {
        return platform::MinMaxGradient::FromTwoColors({1, 0.5f, 0, 1}, {1, 1, 1, 1});
    }

    // Places a saber through the dojo and runs its first frame (not held unless queued).
    SaberController& PlaceSaber(SaberOptions options = {}) {
        const platform::Prefab prefab = SaberPrefab(options);
        saberDojo->ChangeWeapon(&prefab);
        SaberController& saber = *saberDojo->GetSelectedSaber();
        Step();
        return saber;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    void Hold(int frames = 1) {
        engine.input().QueueButton("Shoot", true);
        Step(frames);
    }
    void Release(int frames = 1) {
        engine.input().QueueButton("Shoot", false);
        Step(frames);
    }

    static platform::GlowLine& Blade(const SaberController& saber, std::size_t i = 0) {
        return *saber.saberLines[i].Get();
    }
    static platform::ParticleSystem& Effect(const SaberController& saber, std::size_t i = 0) {
        return *saber.saberEffects[i].Get();
    }
    static platform::ParticleSystem& EffectChild(const SaberController& saber) {
        return *Effect(saber).gameObject().child(0).GetComponent<platform::ParticleSystem>();
    }

    std::size_t Sounds(std::string_view clip) const {
        return trace.Count("sound", {{"clip", clip}});
    }
    std::size_t Shakes(std::string_view preset) const {
        return trace.Count("shake", {{"preset", preset}});
    }

    platform::AudioClip chargeUpClip, humClip, chargeDownClip, reloadClip, activationClip;
    // Last: its teardown still reaches the bridge, the trace and the clips.
    platform::Engine engine;

    FlashlightPlugin* flashlight = nullptr;
    platform::CameraShaker* shaker = nullptr;
    platform::GameObject* saberDojoObject = nullptr;
    platform::GameObject* saberContainer = nullptr;
    platform::Slider* batterySlider = nullptr;
    UI_SaberDojoManager* saberDojo = nullptr;
};
