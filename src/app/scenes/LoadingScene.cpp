/*
 * Assembles the loading scene in code: services first, then the screen with its title, progress
 * bar, hidden Play button and music, and a fade image on top. UI_LoadingScreenManager drives the
 * screen, and it is handed its parts only once they all exist. The order of creation matters:
 * later siblings cover earlier ones, and the label and layout passes at the end work on the
 * finished canvas.
 */
#include "app/scenes/LoadingScene.h"

#include <memory>
#include <string>

#include "ads/NAdManager.h"
#include "app/StartServices.h"
#include "app/art/MusicSynth.h"
#include "app/art/SoundSynth.h"
#include "app/art/SynthKit.h"
#include "app/scenes/FrameworkAssets.h"
#include "app/scenes/LoadingSound.h"
#include "app/scenes/LocalizedLabels.h"
#include "app/scenes/ScreenLayout.h"
#include "platform/core/GameObject.h"
#include "platform/devices/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectAnchors.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "screens/UI_LoadingScreenManager.h"
#include "services/NRemoteConfig.h"
#include "widgets/NButton.h"

namespace app {
namespace {

using platform::GameObject;

// The rectangle is x, y, width and height as fractions of the whole screen, not of the parent: the
// progress bar repeats its parent's 0.25 and 0.62 to start at the same corner.
GameObject& Ui(platform::Engine& e, const char* name, GameObject* parent,
               platform::ScreenRect rect) {
    GameObject& o = e.CreateObject(name, parent);
    o.transform().rect = rect;
    return o;
}

}  // namespace

// Call once the settings are loaded: the ad ids are copied into the manager here, and an id that
// was rejected arrives as an empty string.
void BuildLoadingScene(platform::Engine& engine, const ServiceSettings& settings,
                       const RemoteDefaults::Defaults& remoteDefaults, const std::string& nextScene,
                       bool debug) {
    // Long-lived services first: later scenes find them alive.
    auto& ads = engine.CreateObject("NAdManager").AddComponent<NAdManager>();
    ads.adMobInterID = settings.interstitialUnitId;
    ads.adMobBannerID = settings.bannerUnitId;
    ads.adMobAppOpenID = settings.appOpenUnitId;
    ads.adMobRewardID = settings.rewardedUnitId;
    ads.adMobNativeID = settings.nativeUnitId;
    engine.CreateObject("NRemoteConfig").AddComponent<NRemoteConfig>().defaults = remoteDefaults;
    AddFrameworkStart(engine, debug);
    AddStartServices(engine, settings);

    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    GameObject& screen = Ui(engine, "LoadingScreen", &canvas, {0, 0, 1, 1});
    screen.AddComponent<platform::Image>().color = {0.08f, 0.09f, 0.12f, 1.0f};
    auto& view = screen.AddComponent<platform::UIView>();
    view.SetCategory("Menu");
    view.SetViewName("Loading");
    auto& title =
        Ui(engine, "Title", &screen, {0.3f, 0.3f, 0.4f, 0.1f}).AddComponent<platform::Label>();
    title.fontSize = 56;
    title.SetText("WEAPON SIMULATOR");

    GameObject& loading = Ui(engine, "Loading", &screen, {0.25f, 0.62f, 0.5f, 0.05f});
    loading.AddComponent<platform::Image>().color = {0.2f, 0.2f, 0.25f, 1.0f};
    // Width 0 is an empty bar; the rest of the rectangle matches the trough around it.
    GameObject& fill = Ui(engine, "ProgressBar", &loading, {0.25f, 0.62f, 0.0f, 0.05f});
    fill.AddComponent<platform::Image>().color = {1.0f, 0.82f, 0.3f, 1.0f};
    auto& anchors = fill.AddComponent<platform::RectAnchors>();
    // The anchors are relative to this rectangle, so it must be the trough's. Minimum and maximum
    // x are both 0, which agrees with the bar's zero width, while y spans 0 to 1, the full height.
    anchors.parent = loading.transform().rect;
    anchors.SetAnchors({0, 0}, {0, 1});
    Ui(engine, "LoadingText", &loading, {0.25f, 0.68f, 0.5f, 0.05f})
        .AddComponent<platform::Label>()
        .SetText("Loading...");

    // Added before the Play button, whose click handler needs a reference to it; its fields are
    // filled in further down.
    auto& manager = screen.AddComponent<UI_LoadingScreenManager>();
    GameObject& play = Ui(engine, "Play", &screen, {0.4f, 0.6f, 0.2f, 0.12f});
    play.AddComponent<platform::Image>().color = {0.85f, 0.25f, 0.2f, 1.0f};
    auto& caption = play.AddComponent<platform::Label>();
    caption.fontSize = 44;
    caption.SetText("PLAY");
    play.AddComponent<platform::UIButton>().onClick.push_back(
        [ref = platform::Ref<UI_LoadingScreenManager>(manager)] {
            if (UI_LoadingScreenManager* m = ref.Get()) m->LoadScene();
        });
    play.AddComponent<NButton>();
    // Starts inactive; the manager gets hold of it through playBtn below.
    play.SetActive(false);

    // Registered with its length, made when it first plays.
    platform::Resources& r = engine.resources();
    // Looked up before it is added, so that building this scene again reuses the clip already
    // registered under the key. The length is given up front, while the lambda that synthesises
    // the samples is only stored here.
    const std::string key = SoundSynth::Key("ui", "loading");
    const platform::AudioClip* clip = r.Get<platform::AudioClip>(key);
    if (!clip)
        clip = &r.Add(key, std::make_shared<platform::AudioClip>(MakeLater(
                               "loading", MusicSynth::kLoadingSeconds, MusicSynth::kSampleRate,
                               [] { return MusicSynth::Loading(); }, 2)));
    // A child of the screen, so the music's object belongs to the loading screen and not to the
    // scene's root.
    GameObject& sound = engine.CreateObject("LoadingSound", &screen);
    auto& source = sound.AddComponent<platform::AudioSource>();
    source.clip = clip;
    source.bus = platform::AudioBus::Music;
    sound.AddComponent<LoadingSound>();

    // Last, so that it covers the rest while it fades.
    GameObject& fade = Ui(engine, "FadeScreen", &canvas, {0, 0, 1, 1});
    auto& black = fade.AddComponent<platform::Image>();
    // The image spans the whole canvas above everything else; as a raycast target it would take
    // the clicks meant for Play.
    black.raycastTarget = false;

    // These assignments connect the manager to the scene. A part that is replaced above must be
    // handed over here too, or the manager would keep working without it.
    manager.playBtn = play;
    manager.loadObject = loading;
    manager.fadeScreen = black;
    manager.progressBar = anchors;
    manager.loadSceneName = nextScene;
    // Matches labels by their current English text, inactive ones included, so the hidden PLAY
    // caption is covered. A label created after this call would stay untranslated.
    LocalizeLabels(canvas);
    // Stays last, when the objects it arranges are all in place under the canvas.
    canvas.AddComponent<ScreenLayout>();
}

}  // namespace app
