/*
 * Builds the settings view, the sound objects and the full-canvas input blocker, and gives access
 * to the views of the running scene. The builders create objects, then wire them together by
 * filling the public fields of their components, so most buttons get no click handler here and are
 * handed to a manager instead. Sprites and clips are looked up by key, so they have to be
 * registered with the engine's resources before a builder runs. BuildSettings records its view in
 * the shared CurrentViews(), while showing and hiding go through UI_ActivatorManager.
 */
#include "app/scenes/MenuViews.h"

#include <string>

#include "app/art/CanaryAssets.h"
#include "app/art/SoundSynth.h"
#include "app/art/SpriteArt.h"
#include "app/scenes/TransitionBlocker.h"
#include "app/scenes/UiParts.h"
#include "audio/VoCanary.h"
#include "platform/devices/AudioSource.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UIView.h"
#include "screens/UI_SettingsMenuManager.h"
#include "ui/AudioManager.h"
#include "ui/UI_ActivatorManager.h"
#include "ui/UI_InteractionManager.h"
#include "widgets/NOnOffMusic.h"
#include "widgets/NOnOffSound.h"

namespace app {

using platform::GameObject;
using platform::Ref;

// The single instance is made on the first call and lasts until the program ends, so it outlives a
// scene. A later build has to overwrite its entries, or they go on referring to the earlier
// scene's objects.
SceneViews& CurrentViews() {
    static SceneViews views;
    return views;
}

// Without an activator instance the request is dropped silently: it is neither queued nor applied
// to the object directly.
void ShowView(const Ref<GameObject>& view) {
    if (UI_ActivatorManager* activator = UI_ActivatorManager::instance())
        activator->SetActive(view.Get(), true, false);
}

void HideView(const Ref<GameObject>& view) {
    if (UI_ActivatorManager* activator = UI_ActivatorManager::instance())
        activator->SetActive(view.Get(), false, false);
}

namespace {

constexpr platform::Color kOffRed{0.85f, 0.18f, 0.15f, 1.0f};

// A toggle row: the button and, on it, the badge shown while its switch is off.
platform::UIButton& Toggle(platform::Engine& e, GameObject& view, const char* name,
                           const char* status, const char* caption, float y,
                           platform::Image*& statusImage) {
    // Rectangles are in canvas fractions even for children. The button spans x 0.33 to 0.67 and
    // the badge 0.60 to 0.66, at its right end; with y = 0.18 the badge runs from 0.1925 to 0.2425
    // inside a button that ends at 0.255. A change to one rectangle needs the matching change to
    // the other.
    platform::UIButton& button = Button(e, name, &view, {0.33f, y, 0.34f, 0.075f}, caption, {});
    GameObject& badge = Ui(e, status, &button.gameObject(), {0.6f, y + 0.0125f, 0.06f, 0.05f});
    statusImage = &badge.AddComponent<platform::Image>();
    statusImage->color = kOffRed;
    // The badge lies over its button and must let touches through to it.
    statusImage->raycastTarget = false;
    Text(badge, "OFF", 18);
    return button;
}

// The switches of music and sound effects, side by side under the others; each shows its
// state as a badge.
template <typename Widget>
void OnOffToggle(platform::Engine& e, GameObject& view, const char* name, const char* caption,
                 float x, std::string_view key, std::string_view onKey, std::string_view offKey) {
    // With a width of 0.165, the switch at x = 0.33 ends at 0.495 and the one at 0.505 ends at
    // 0.67, which leaves a gap of 0.01 and keeps both within the column of the toggles above.
    platform::UIButton& button = Button(e, name, &view, {x, 0.725f, 0.165f, 0.06f}, caption, {});
    GameObject& badge = Ui(e, std::string(name) + "Badge", &button.gameObject(),
                           {x + 0.005f, 0.73f, 0.025f, 0.05f});
    auto& image = badge.AddComponent<platform::Image>();
    image.raycastTarget = false;
    auto& widget = button.gameObject().AddComponent<Widget>();
    // These fields are filled only after AddComponent returns, so the widget cannot count on them
    // while it is being constructed.
    widget.key = std::string(key);
    widget.on = e.resources().Get<platform::Sprite>(onKey);
    widget.off = e.resources().Get<platform::Sprite>(offKey);
    widget.image = image;
}

void MusicAndSoundToggles(platform::Engine& e, GameObject& view) {
    OnOffToggle<NOnOffMusic>(e, view, "MusicToggle", "Music", 0.33f, "tMusic", kMusicOnKey,
                             kMusicOffKey);
    OnOffToggle<NOnOffSound>(e, view, "SoundToggle", "Sound", 0.505f, "tSound", kSoundOnKey,
                             kSoundOffKey);
}

// The settings view wakes only when first opened, and the switches in it with it: the
// director is made when the scene starts, so that the stored switches hold from the start.
class MusicDirectorStart : public platform::Component {
  protected:
    void Start() override { Vo::VoCanary::Initialize(); }
};

}  // namespace

GameObject& BuildSettings(platform::Engine& e, GameObject& canvas) {
    // Above the dojo's bottom row of buttons, which would show at its sides.
    GameObject& view = Ui(e, "SettingsView", &canvas, kSettingsPanel);
    view.AddComponent<platform::Image>().sprite =
        e.resources().Get<platform::Sprite>(SpriteArt::kPanelKey);
    MenuView(view, "Settings", true);
    // Its toasts speak of its switches: they go when it closes.
    view.GetComponent<platform::UIView>()->SubscribeVisibilityChanged(
        [](platform::UIView::Visibility v) {
            // Reacting to both states covers the start of a close as well as its end, so one close
            // may clear the toasts twice.
            if (v == platform::UIView::Visibility::IsHiding ||
                v == platform::UIView::Visibility::Hidden)
                platform::Toast::Clear();
        });
    Text(Ui(e, "Title", &view, {0.3f, 0.105f, 0.4f, 0.065f}), "Settings", 32, kGold);

    // Toggle() fills these through its reference parameter; they are null until then, so the three
    // calls must precede the wiring of the manager.
    platform::Image* flashStatus = nullptr;
    platform::Image* vibrationStatus = nullptr;
    platform::Image* screenFlashStatus = nullptr;
    platform::UIButton& flash =
        Toggle(e, view, "FlashToggle", "FlashStatus", "Flashlight feedback", 0.18f, flashStatus);
    platform::UIButton& vibration =
        Toggle(e, view, "VibrationToggle", "VibrationStatus", "Vibration", 0.27f, vibrationStatus);
    platform::UIButton& screenFlash = Toggle(e, view, "ScreenFlashToggle", "ScreenFlashStatus",
                                             "Screen flash", 0.36f, screenFlashStatus);

    Text(Ui(e, "ColorCaption", &view, {0.33f, 0.445f, 0.34f, 0.05f}), "Effect colour", 20);
    GameObject& field = Ui(e, "ColorPicker", &view, {0.33f, 0.495f, 0.34f, 0.13f});
    field.AddComponent<platform::Image>().color = {1, 1, 1, 0};  // the player paints the field
    auto& picker = field.AddComponent<platform::ColorPicker>();
    platform::UIButton& reset =
        Button(e, "ColorReset", &view, {0.33f, 0.64f, 0.16f, 0.07f}, "Reset colour", {});
    MusicAndSoundToggles(e, view);
    // The click handler outlives this function, so it captures its own handle by value. It also
    // stays tied to this view if CurrentViews() is later given another.
    const Ref<GameObject> self(view);
    Button(
        e, "SettingsBack", &view, {0.51f, 0.64f, 0.16f, 0.07f}, "Back", [self] { HideView(self); },
        "Navigation", "Back");

    // The manager sits on an object of its own, not under the view, so hiding the view does not
    // switch it off.
    auto& manager = e.CreateObject("SettingsMenu").AddComponent<UI_SettingsMenuManager>();
    manager.flashToggleButton = flash;
    manager.flashStatusImage = flashStatus;
    manager.vibrationToggleButton = vibration;
    manager.vibrationStatusImage = vibrationStatus;
    manager.screenFlashToggleButton = screenFlash;
    manager.screenFlashStatusImage = screenFlashStatus;
    manager.colorPicker = picker;
    manager.colorResetButton = reset;

    // The UIView is fetched and used without a null check, so it must already be on the object.
    // Hiding comes last, once the children and the manager's fields are in place.
    view.GetComponent<platform::UIView>()->StartHidden();
    CurrentViews().settings = view;
    return view;
}

void BuildAudio(platform::Engine& e) {
    const platform::Resources& r = e.resources();
    auto& music = e.CreateObject("Music").AddComponent<platform::AudioSource>();
    music.clip = r.Get<platform::AudioClip>(SoundSynth::Key("ui", "music"));
    music.loop = true;
    music.playOnAwake = true;
    music.bus = platform::AudioBus::Music;
    // A separate object outside the settings view, so its Start() does not wait for that view to
    // be opened.
    e.CreateObject("MusicDirectorStart").AddComponent<MusicDirectorStart>();

    GameObject& o = e.CreateObject("AudioManager");
    // Unlike the music source, this one gets no clip, loop or bus here. The manager added next
    // shares its object, and reaches the looping track through bgmAudioSource.
    o.AddComponent<platform::AudioSource>();
    auto& audio = o.AddComponent<AudioManager>();
    audio.bgmAudioSource = music;
    audio.viewShowSound = r.Get<platform::AudioClip>(SoundSynth::Key("ui", "view"));
    audio.buttonClickSound = r.Get<platform::AudioClip>(SoundSynth::Key("ui", "click"));
}

void BuildBlocker(platform::Engine& e, GameObject& canvas,
                  std::vector<Ref<platform::UIView>> views) {
    GameObject& blocker = Ui(e, "Blocker", &canvas, {0, 0, 1, 1});
    auto& image = blocker.AddComponent<platform::Image>();
    image.color = {0, 0, 0, 0};
    // The image covers the whole canvas, so as a raycast target it would catch touches meant for
    // the views. It therefore starts by letting them through.
    image.raycastTarget = false;
    blocker.AddComponent<UI_InteractionManager>();
    blocker.AddComponent<TransitionBlocker>().views = std::move(views);
}

}  // namespace app
