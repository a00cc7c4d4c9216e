// A shooting dojo scene with every service a gun reaches: the dojo with its counter, overlay
// and hint, the frame-delayed calls, the torch behind the desktop Java bridge, a camera
// shaker, a shake detector and the game state. The gun template has a muzzle, a shell
// ejector, three particle effects and clips of known length.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioSource.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/Gradient.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/TorchDevice.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/UI_ShootingDojoManager.h"
#include "ui/DelayedCallManager.h"
#include "weapons/FlashlightPlugin.h"
#include "weapons/GameManager.h"
#include "weapons/ShakeDetector.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponDevicesFixture.h"

// Base for gun tests. The constructor builds the scene and runs one frame, after which a test
// places a gun, queues input and steps the engine, then reads the trace or the scene objects.
// Input helpers and stepping are separate here: a queued change has no effect until a frame runs.
class GunFixture : public WeaponDevicesFixture {
  protected:
    // Dyadic, so frame times add up exactly and waits end in a predictable frame.
    static constexpr float kDt = 1.0f / 64;
    // At 64 frames per second the reload clip lasts exactly 2 * 64 = 128 frames.
    static constexpr float kReloadSeconds = 2.0f;

    // The clips get their content first, then the services are created, then the dojo, and the
    // templates come last. No gun exists until a test asks for one.
    GunFixture() {
        // A fixed seed makes random choices repeat from run to run, so a test that depends on them
        // gives the same result each time.
        platform::Random::InitState(7);

        shotClip = Clip("shot", 0.1f);
        reloadClip = Clip("reload", kReloadSeconds);
        refillClip = Clip("refill", 0.2f);
        dropClip = Clip("drop", 0.2f);

        gameManager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        engine.CreateObject("DelayedCalls").AddComponent<DelayedCallManager>();
        flashlight = &engine.CreateObject("Flashlight").AddComponent<FlashlightPlugin>();
        engine.CreateObject("Camera").AddComponent<platform::CameraShaker>();
        detector = &engine.CreateObject("Sensors").AddComponent<ShakeDetector>();

        // Built inactive so that the dojo wakes with its fields set, as a scene's would.
        dojoObject = &engine.CreateObject("ShootingDojo");
        dojoObject->SetActive(false);
        container = &engine.CreateObject("WeaponContainer", dojoObject);
        counter = &engine.CreateObject("BulletInfo", dojoObject).AddComponent<platform::Label>();
        overlay = &engine.CreateObject("ScreenFlash", dojoObject).AddComponent<platform::Image>();
        hint = &engine.CreateObject("ShakeGesture", dojoObject).AddComponent<platform::Animator>();
        dojo = &dojoObject->AddComponent<UI_ShootingDojoManager>();
        dojo->weaponContainer = container;
        dojo->bulletInfoText = counter;
        dojo->screenFlashImage = overlay;
        dojo->shakeGestureAnimator = hint;
        // Waking happens here, after the container, counter, overlay and hint have been assigned;
        // activating earlier would let the dojo wake with empty fields.
        dojoObject->SetActive(true);

        BuildPrefabs();
        // One frame lets the components created above start before the test body touches them.
        Step();
    }

    // Colour runs from opaque blue at position 0 to red at position 1, while alpha falls
    // separately from 1 to 0.5. Both halves change, so losing either one shows up in a comparison.
    static platform::Gradient BlueToRed() {
        platform::Gradient g;
        g.colorKeys = {{{0, 0, 1, 1}, 0.0f}, {{1, 0, 0, 1}, 1.0f}};
        g.alphaKeys = {{1.0f, 0.0f}, {0.5f, 1.0f}};
        return g;
    }

    // Each effect uses a different form of start colour: a gradient with a plain coloured child, a
    // pair of colours, and a single colour. Code that recolours and restores a gun therefore has
    // to bring back the form as well as the colour.
    void BuildPrefabs() {
        // The builder runs at each instantiation and reaches the engine through this, so the
        // template must not be used once the fixture is gone.
        projectilePrefab = platform::Prefab("Projectile", [this](platform::GameObject& root) {
            root.AddComponent<platform::ParticleSystem>().startColor =
                platform::MinMaxGradient::FromGradient(BlueToRed());
            engine.CreateObject("Trail", &root)
                .AddComponent<platform::ParticleSystem>()
                .startColor = platform::MinMaxGradient::FromColor({1, 1, 0, 1});
        });
        muzzleFlashPrefab = platform::Prefab("MuzzleFlash", [](platform::GameObject& root) {
            root.AddComponent<platform::ParticleSystem>().startColor =
                platform::MinMaxGradient::FromTwoColors({1, 0.5f, 0, 1}, {1, 1, 0, 1});
        });
        shellPrefab = platform::Prefab("Shell", [](platform::GameObject& root) {
            root.AddComponent<platform::ParticleSystem>().startColor =
                platform::MinMaxGradient::FromColor({0.8f, 0.6f, 0.2f, 1});
        });
        gunPrefab = platform::Prefab("Rifle", [this](platform::GameObject& root) {
            // Not the usual pitch of 1, so a sound that returns to the gun's own pitch can be told
            // from one that is reset to the default.
            root.AddComponent<platform::AudioSource>().pitch = kInitialPitch;
            auto& gun = root.AddComponent<WeaponController>();
            gun.fireLocation = &engine.CreateObject("Fire", &root);
            gun.muzzleLocation = &engine.CreateObject("Muzzle", &root);
            gun.shellEjectorLocation = &engine.CreateObject("ShellEjector", &root);
            // The gun receives pointers to the fixture's templates and clips, not copies, so a
            // test can alter a clip or template before placing the gun.
            gun.projectilePrefab = &projectilePrefab;
            gun.muzzleFlashPrefab = &muzzleFlashPrefab;
            gun.shellEjectionPrefab = &shellPrefab;
            gun.shootSound = &shotClip;
            gun.reloadSound = &reloadClip;
            gun.refillSound = &refillClip;
            gun.bulletDropSound = &dropClip;
            gun.cameraShakeData.name = "rifle";
        });
    }

    // Places a new gun through the dojo; `tune` sees it before it starts.
    WeaponController& PlaceGun(const std::function<void(WeaponController&)>& tune = {}) {
        dojo->ChangeWeapon(&gunPrefab);
        WeaponController& gun = *dojo->GetSelectedWeapon();
        // An empty std::function tests as false; calling it would throw std::bad_function_call.
        if (tune) tune(gun);
        // The gun's first frame comes after tuning, so values read at its start are the tuned
        // ones.
        Step();
        return gun;
    }

    // Each frame advances by the same kDt, so n frames last exactly n / 64 seconds.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    // Whole frames covering `seconds` of frame time.
    void RunFor(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    // Only queues the button, which stays down over later frames until Release is queued and a
    // frame has run.
    void Hold() { engine.input().QueueButton("Shoot", true); }
    void Release() { engine.input().QueueButton("Shoot", false); }
    // Down for one frame, then up for one.
    void Press() {
        Hold();
        Step();
        Release();
        Step();
    }
    // Two strong jolts in consecutive frames, then a calm one.
    void Shake() {
        // The readings go from 2 to -1 on the y axis, a change of 3 between consecutive frames.
        engine.input().QueueAcceleration({0, 2, 0});
        Step();
        engine.input().QueueAcceleration({0, -1, 0});
        Step(2);
    }

    std::vector<const platform::TraceRecord*> Sounds(std::string_view clip) const {
        return trace.Select("sound", {{"clip", clip}});
    }
    // Counts trace records, so it covers all shots since the trace began or was last cleared, from
    // whichever gun.
    std::size_t ShotCount() const { return Sounds("shot").size(); }

    static constexpr float kInitialPitch = 1.2f;

    // Declared ahead of the engine and so destroyed after it: guns still in the scene point to
    // these clips and templates until the engine is gone.
    platform::AudioClip shotClip, reloadClip, refillClip, dropClip;
    platform::Prefab projectilePrefab, muzzleFlashPrefab, shellPrefab, gunPrefab;
    platform::Engine engine;

    // None of these pointers owns anything; the objects belong to the engine and are valid only as
    // long as they stay in its scene.
    GameManager* gameManager = nullptr;
    FlashlightPlugin* flashlight = nullptr;
    ShakeDetector* detector = nullptr;
    platform::GameObject* dojoObject = nullptr;
    platform::GameObject* container = nullptr;
    platform::Label* counter = nullptr;
    platform::Image* overlay = nullptr;
    platform::Animator* hint = nullptr;
    UI_ShootingDojoManager* dojo = nullptr;
};
