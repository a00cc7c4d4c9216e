#include "app/scenes/MainScene.h"

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/NIsRemoveAds.h"
#include "ads/NNewGame.h"
#include "app/AppServices.h"
#include "app/art/SpriteArt.h"
#include "app/scenes/DojoRoom.h"
#include "app/scenes/EmptyDojoNote.h"
#include "app/scenes/FrameworkAssets.h"
#include "app/scenes/LocalizedLabels.h"
#include "app/scenes/MenuViews.h"
#include "app/scenes/RateUsDialog.h"
#include "app/scenes/ScreenLayout.h"
#include "app/scenes/SelectionHighlight.h"
#include "app/scenes/SideBarPlacement.h"
#include "app/scenes/StyleChoice.h"
#include "app/scenes/UiParts.h"
#include "app/scenes/WeaponTemplates.h"
#include "platform/core/Camera.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "screens/UI_DojoManager.h"
#include "screens/UI_SaberDojoManager.h"
#include "screens/UI_ShootingDojoManager.h"
#include "screens/UI_WeaponButtonReferenceHolder.h"
#include "screens/UI_WeaponSelectMenuManager.h"
#include "services/NReview.h"
#include "ui/AdjustGridLayoutCellSize.h"
#include "ui/DelayedCallManager.h"
#include "ui/UI_ActivatorManager.h"
#include "ui/UI_Collapsible.h"
#include "ui/UI_HideOnEscape.h"
#include "ui/UI_LayoutRebuilder.h"
#include "weapons/FlashlightPlugin.h"
#include "weapons/GameManager.h"
#include "weapons/ShakeDetector.h"
#include "weapons/WeaponData.h"
#include "widgets/NButton.h"
#include "widgets/NButtonAnimation.h"
#include "widgets/NCheckOSDisable.h"
#include "widgets/NFPS.h"
#include "widgets/NPopup.h"

namespace app {
namespace {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::MinMaxGradient;
using platform::Prefab;
using platform::Resources;
using platform::ScreenRect;
using platform::Sprite;
using platform::Vec3;

// The bottom 8 % of the screen is the ad banner's strip: the lowest row of controls sits
// above it, so that a banner never covers a button.
constexpr float kBottomRowY = 0.84f;
constexpr float kBottomRowHeight = 0.065f;
// Wide enough for "Bamboo" and "Fireflies" with room to spare inside the border.
constexpr float kChoiceWidth = 0.075f;
constexpr float kChoiceStep = 0.08f;

// ---- UI pieces ---------------------------------------------------------------------------

// Calls the scene's GameManager at the moment of the click, as the scene's bindings do.
std::function<void()> OnManager(std::function<void(GameManager&)> call) {
    return [call = std::move(call)] {
        if (GameManager* gm = GameManager::instance()) call(*gm);
    };
}

// The backdrop: a full-screen picture, three ambient effects (only the selected one active)
// and the buttons that switch them.
UI_DojoManager& Backdrop(Engine& e, GameObject& dojo, int picture) {
    const Resources& r = e.resources();
    GameObject& backdrop = Ui(e, "Backdrop", &dojo, {0, 0, 1, 1});
    auto& image = backdrop.AddComponent<platform::Image>();
    image.raycastTarget = false;
    auto& manager = backdrop.AddComponent<UI_DojoManager>();
    manager.backgroundImage = image;
    for (int i = 0; i < SpriteArt::kBackdropCount; ++i)
        manager.backgroundSprites.push_back(r.Get<Sprite>(SpriteArt::BackdropKey(i)));
    image.sprite = manager.backgroundSprites[static_cast<std::size_t>(picture)];

    // Each fills the scene: dust drifts everywhere, embers rise from the floor, fireflies
    // wander in the air.
    struct Ambient {
        const char* name;
        ParticleLook look;
        Vec3 at;
    };
    const Ambient ambients[] = {
        {"Dust",
         {.color =
              MinMaxGradient::FromTwoColors({0.9f, 0.85f, 0.75f, 0.35f}, {0.7f, 0.65f, 0.6f, 0.2f}),
          .lifetime = 4.0f,
          .speed = 4.0f,
          .size = 0.4f,
          .burst = 10,
          .rate = 6.0f,
          .looping = true,
          .direction = {1, 0.2f, 0},
          .spread = 1.2f,
          .box = {380, 190, 0}},
         {0, 10, 0}},
        {"Embers",
         {.color =
              MinMaxGradient::FromTwoColors({1.0f, 0.55f, 0.1f, 0.9f}, {1.0f, 0.25f, 0.05f, 0.7f}),
          .lifetime = 2.5f,
          .speed = 30.0f,
          .size = 0.5f,
          .burst = 6,
          .rate = 14.0f,
          .looping = true,
          .direction = {0, 1, 0},
          .spread = 0.5f,
          .box = {380, 30, 0}},
         {0, -75, 0}},
        {"Fireflies",
         {.color =
              MinMaxGradient::FromTwoColors({0.8f, 1.0f, 0.3f, 0.9f}, {0.5f, 0.9f, 0.2f, 0.6f}),
          .lifetime = 3.0f,
          .speed = 6.0f,
          .size = 0.6f,
          .burst = 8,
          .rate = 5.0f,
          .looping = true,
          .direction = {0, 1, 0},
          .spread = 3.1f,
          .box = {360, 150, 0}},
         {0, 10, 0}},
    };
    for (const Ambient& a : ambients) {
        GameObject& effect = e.CreateObject(a.name, &backdrop);
        effect.transform().localPosition = a.at;
        AddParticles(effect, a.look);
        effect.SetActive(false);  // the backdrop shows the selected one when enabled
        manager.Effects.emplace_back(effect);
    }

    const char* pictures[] = {"Hall", "Bamboo", "Range"};
    const platform::Ref<UI_DojoManager> ref(manager);
    // The picture and the effect that are on show as chosen, like the other groups.
    auto& pictureChoice = backdrop.AddComponent<SelectionHighlight>();
    pictureChoice.current = [ref] {
        const UI_DojoManager* m = ref.Get();
        const platform::Image* shown = m ? m->backgroundImage.Get() : nullptr;
        if (!shown) return -1;
        const auto& all = m->backgroundSprites;
        const auto it = std::find(all.begin(), all.end(), shown->sprite);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    };
    auto& room = backdrop.AddComponent<DojoRoom>();
    room.picture = pictureChoice.current;
    room.rooms = {platform::AudioRoom::Hall, platform::AudioRoom::Bamboo,
                  platform::AudioRoom::Range};
    auto& effectChoice = backdrop.AddComponent<SelectionHighlight>();
    effectChoice.current = [ref] {
        const UI_DojoManager* m = ref.Get();
        return m ? m->selectedEffect : -1;
    };
    for (int i = 0; i < SpriteArt::kBackdropCount; ++i) {
        const float x = 0.25f + kChoiceStep * static_cast<float>(i);
        platform::UIButton& button =
            Button(e, "Background" + std::to_string(i), &dojo,
                   {x, kBottomRowY, kChoiceWidth, kBottomRowHeight}, pictures[i], [ref, i] {
                       if (UI_DojoManager* m = ref.Get()) m->ChangeBackground(i);
                   });
        pictureChoice.options.emplace_back(button.gameObject().GetComponent<platform::Image>(), i);
    }
    for (int i = 0; i < static_cast<int>(std::size(ambients)); ++i) {
        const float x = 0.51f + kChoiceStep * static_cast<float>(i);
        platform::UIButton& button =
            Button(e, "Effect" + std::to_string(i), &dojo,
                   {x, kBottomRowY, kChoiceWidth, kBottomRowHeight}, ambients[i].name, [ref, i] {
                       UI_DojoManager* m = ref.Get();
                       if (!m) return;
                       m->ChangeEffects(i);
                       // A newly shown effect starts at once rather than on the next visit.
                       if (GameObject* shown = m->Effects[static_cast<std::size_t>(i)].Get())
                           if (auto* ps = shown->GetComponent<platform::ParticleSystem>())
                               ps->Play();
                   });
        effectChoice.options.emplace_back(button.gameObject().GetComponent<platform::Image>(), i);
    }
    return manager;
}

void ShootButton(Engine& e, GameObject& dojo, std::string_view caption) {
    // The player holds "Shoot" while the pointer is down on a button of that name.
    Button(e, "ShootButton", &dojo, {0.84f, 0.72f, 0.14f, 0.18f}, caption, nullptr, {}, "Shoot");
}

// The fire modes fold away under their header: a vertical stack of the header button and the
// list of modes, clipped to its own length.
void FireModePanel(Engine& e, GameObject& dojo, UI_ShootingDojoManager& screen) {
    constexpr float kWidth = 180.0f, kPad = 6.0f, kGap = 6.0f, kRow = 50.0f;
    platform::RectTransform& panel =
        RectUi(e, "FireModes", &dojo, {0.84f * 1280.0f, 0.16f * 720.0f}, {kWidth, 100});
    panel.clipChildren = true;
    GameObject& p = panel.gameObject();
    auto& stack = p.AddComponent<platform::VerticalLayoutGroup>();
    stack.padding = {kPad, kPad, kPad, kPad};
    stack.spacing = kGap;
    p.AddComponent<platform::ContentSizeFitter>();
    platform::UIButton& header =
        RectButton(e, "FireModeToggle", &p, {kWidth - 2 * kPad, 40}, "Fire mode", {});

    const struct {
        const char* name;
        const char* caption;
        FireMode mode;
    } fireModes[] = {{"FireModeAuto", "Auto", FireMode::Auto},
                     {"FireModeBurst", "Burst", FireMode::Burst},
                     {"FireModeSingle", "Single", FireMode::Single},
                     {"FireModeShake", "Shake", FireMode::Shake}};
    const float listLength = 4 * kRow + 3 * kGap;
    platform::RectTransform& list =
        RectUi(e, "FireModeList", &p, {0, 0}, {kWidth - 2 * kPad, listLength});
    GameObject& modes = list.gameObject();
    modes.AddComponent<platform::VerticalLayoutGroup>().spacing = kGap;
    screen.fireModeToggleGroup = modes.AddComponent<platform::ToggleGroup>();
    auto& highlight = modes.AddComponent<SelectionHighlight>();
    highlight.current = [] { return static_cast<int>(GameManager::selectedFireMode); };
    for (const auto& m : fireModes) {
        const int mode = static_cast<int>(m.mode);
        platform::UIButton& button =
            RectButton(e, m.name, &modes, {kWidth - 2 * kPad, kRow}, m.caption,
                       OnManager([mode](GameManager& gm) { gm.SetFireMode(mode); }));
        button.gameObject().AddComponent<NButtonAnimation>();
        highlight.options.emplace_back(button.gameObject().GetComponent<platform::Image>(), mode);
    }

    // Fields first, then wake: the panel finds its parts when it is created.
    p.SetActive(false);
    auto& fold = p.AddComponent<UI_Collapsible>();
    fold.toggleButton = header;
    fold.contentRectTransform = list;
    fold.axis = platform::RectTransform::Axis::Vertical;
    fold.isCollapsed = false;
    fold.animationTime = 0.35f;
    fold.collapseOnDisable = false;  // the choice outlives a visit to the other dojo
    p.SetActive(true);
}

// A dojo with no weapon in it (another style was chosen while it was open) says so.
void EmptyNote(Engine& e, GameObject& dojo, GameObject& container) {
    GameObject& note = Ui(e, "PickAWeapon", &dojo, {0.3f, 0.42f, 0.4f, 0.1f});
    Text(note, "Pick a weapon", 36, kGold);
    auto& watch = dojo.AddComponent<EmptyDojoNote>();
    watch.container = container;
    watch.note = note;
}

GameObject& ShootingDojo(Engine& e, GameObject& canvas) {
    GameObject& dojo = e.CreateObject("ShootingDojo", &canvas);
    auto& screen = dojo.AddComponent<UI_ShootingDojoManager>();
    Backdrop(e, dojo, 2);
    screen.weaponContainer = e.CreateObject("WeaponContainer", &dojo);
    EmptyNote(e, dojo, *screen.weaponContainer.Get());
    // Short of the torch lamp in the corner, also for "xReloading...".
    screen.bulletInfoText = Text(Ui(e, "BulletInfo", &dojo, {0.78f, 0.03f, 0.17f, 0.08f}), "", 40);

    FireModePanel(e, dojo, screen);
    ShootButton(e, dojo, "FIRE");

    GameObject& hint = Ui(e, "ShakeGesture", &dojo, {0.35f, 0.18f, 0.3f, 0.1f});
    auto& clip = hint.AddComponent<platform::Animator>();
    // It swings for two and a half seconds, then fades away.
    clip.wobble = 0.01f;
    clip.holdSeconds = 2.5f;
    clip.fadeSeconds = 0.6f;
    screen.shakeGestureAnimator = clip;
    // The player says which key shakes; the hint itself fits a phone and a desktop alike.
    Text(hint, "Shake to fire!", 32, kGold);
    hint.SetActive(false);

    // Last, so that the flash covers everything of the dojo.
    GameObject& flash = Ui(e, "ScreenFlash", &dojo, {0, 0, 1, 1});
    auto& overlay = flash.AddComponent<platform::Image>();
    overlay.color = screen.transparentColor;
    overlay.raycastTarget = false;
    screen.screenFlashImage = overlay;
    return dojo;
}

GameObject& SaberDojo(Engine& e, GameObject& canvas) {
    GameObject& dojo = e.CreateObject("SaberDojo", &canvas);
    auto& screen = dojo.AddComponent<UI_SaberDojoManager>();
    Backdrop(e, dojo, 1);
    screen.weaponContainer = e.CreateObject("WeaponContainer", &dojo);
    EmptyNote(e, dojo, *screen.weaponContainer.Get());
    // Where the gun's counter sits: the top middle belongs to the frame-rate overlay.
    GameObject& battery = Ui(e, "Battery", &dojo, {0.79f, 0.04f, 0.16f, 0.04f});
    screen.batterySlider = battery.AddComponent<platform::Slider>();
    ShootButton(e, dojo, "HOLD");
    return dojo;
}

StyleChoice& StyleSelection(Engine& e, GameObject& canvas, const GameManager& gm) {
    constexpr ScreenRect kDocked{0.01f, 0.02f, 0.2f, 0.22f};
    GameObject& panel = Ui(e, "StyleSelection", &canvas, kDocked);
    panel.AddComponent<platform::Image>().sprite = e.resources().Get<Sprite>(SpriteArt::kPanelKey);
    MenuView(panel, "StyleSelection", false);  // the root of the app: never closed
    auto& choice = panel.AddComponent<StyleChoice>();
    choice.panel = panel;
    choice.dockedPanel = kDocked;
    const struct {
        const char* name;
        const char* caption;
        const char* note;
        WeaponStyle style;
        const std::vector<const WeaponData*>& list;
    } styles[] = {
        {"StyleRifle", "Rifles", "Four fire modes and a magazine", WeaponStyle::Rifle,
         gm.riflesList},
        {"StyleSaber", "Sabers", "Hold to light the blade", WeaponStyle::Saber, gm.sabersList},
        {"StyleScifi", "Sci-fi", "Blasters from the future", WeaponStyle::Scifi,
         gm.scifiWeaponsList}};
    const platform::Ref<StyleChoice> chooser(choice);
    auto& highlight = panel.AddComponent<SelectionHighlight>();
    highlight.current = [chooser] {
        const StyleChoice* c = chooser.Get();
        return c && c->chosen ? static_cast<int>(GameManager::selectedWeaponStyle) : -1;
    };
    float y = 0.03f;
    std::size_t i = 0;
    for (const auto& s : styles) {
        const int style = static_cast<int>(s.style);
        const ScreenRect docked{0.02f, y, 0.18f, 0.06f};
        platform::UIButton& button = Button(
            e, s.name, &panel, docked, s.caption,
            // The list wakes with its view: shown first, it is there to be filled.
            [style, chooser] {
                if (StyleChoice* c = chooser.Get()) c->chosen = true;
                ShowView(CurrentViews().weaponSelection);
                if (GameManager* gm = GameManager::instance()) gm->SetSelectedWeaponStyle(style);
            },
            "Menu", "StyleSelect");
        GameObject& card = button.gameObject();
        card.AddComponent<NButton>();
        highlight.options.emplace_back(card.GetComponent<platform::Image>(), style);
        StyleChoice::Card& c = choice.cards[i++];
        c.button = card;
        c.docked = docked;
        GameObject& picture = Ui(e, std::string(s.name) + "Picture", &card, docked);
        auto& image = picture.AddComponent<platform::Image>();
        image.raycastTarget = false;
        if (!s.list.empty() && s.list.front()->weaponImage) {
            image.sprite = s.list.front()->weaponImage;
            c.pictureAspect = static_cast<float>(image.sprite->width) /
                              static_cast<float>(std::max(1, image.sprite->height));
        }
        c.picture = picture;
        c.note = Text(Ui(e, std::string(s.name) + "Note", &card, docked), s.note, 20,
                      {0.85f, 0.85f, 0.9f, 1})
                     .gameObject();
        y += 0.07f;
    }
    return choice;
}

// One entry of the pick list, laid out for the first row; the list's layout moves each
// entry to its own row.
// A part of a list entry, spread over a box of the entry given by its anchors.
GameObject& Part(Engine& e, const char* name, GameObject& entry, platform::Vec2 min,
                 platform::Vec2 max) {
    GameObject& o = e.CreateObject(name, &entry);
    auto& rt = o.AddComponent<platform::RectTransform>();
    rt.anchorMin = min;
    rt.anchorMax = max;
    rt.sizeDelta = {0, 0};
    return o;
}

// One entry of the pick list; the list's grid gives it its place and size.
Prefab WeaponButtonTemplate(const Sprite* panel) {
    return Prefab("WeaponButton", [panel](GameObject& root) {
        Engine& e = root.engine();
        root.AddComponent<platform::RectTransform>().pivot = {0, 0};
        root.AddComponent<platform::Image>().sprite = panel;
        auto& button = root.AddComponent<platform::UIButton>();
        button.category = "Menu";
        button.buttonName = "WeaponSelect";
        // Moving on to the dojo is the entry's own binding; placing the weapon is the menu's.
        button.onClick.push_back([] { ShowView(CurrentViews().dojo); });
        auto& holder = root.AddComponent<UI_WeaponButtonReferenceHolder>();
        holder.button = button;
        holder.weaponImage =
            Part(e, "Icon", root, {0.03f, 0.1f}, {0.4f, 0.9f}).AddComponent<platform::Image>();
        holder.weaponNameText = Text(Part(e, "Name", root, {0.44f, 0.1f}, {0.98f, 0.55f}), "", 18);
        holder.weaponRankText =
            Text(Part(e, "Rank", root, {0.44f, 0.55f}, {0.7f, 0.92f}), "", 18, kGold);
    });
}

void WeaponSelectMenu(Engine& e, GameObject& canvas) {
    Resources& r = e.resources();
    const Prefab* entry = r.Get<Prefab>("ui/WeaponButton");
    if (!entry)
        entry = &r.Add(
            "ui/WeaponButton",
            std::make_shared<Prefab>(WeaponButtonTemplate(r.Get<Sprite>(SpriteArt::kPanelKey))));

    GameObject& menu = Ui(e, "WeaponSelectMenu", &canvas, {0.01f, 0.26f, 0.2f, 0.655f});
    menu.AddComponent<platform::Image>().sprite = r.Get<Sprite>(SpriteArt::kPanelKey);
    MenuView(menu, "WeaponSelection", true);
    auto& manager = menu.AddComponent<UI_WeaponSelectMenuManager>();

    GameObject& scroll = Ui(e, "Scroll View", &menu, {0.01f, 0.27f, 0.2f, 0.545f});
    auto& scrollRect = scroll.AddComponent<platform::ScrollRect>();
    GameObject& viewport = e.CreateObject("Viewport", &scroll);
    GameObject& content = e.CreateObject("Content", &viewport);
    auto& rect = content.AddComponent<platform::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    rect.pivot = {0.5f, 0};
    rect.sizeDelta = {0, 0};
    auto& grid = content.AddComponent<platform::GridLayoutGroup>();
    grid.constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    grid.padding = {8, 8, 6, 6};
    grid.spacing = {0, 8};
    content.AddComponent<platform::ContentSizeFitter>();
    auto& cells = content.AddComponent<AdjustGridLayoutCellSize>();
    cells.expand = AdjustGridLayoutCellSize::Axis::X;
    cells.ratioMode = AdjustGridLayoutCellSize::RatioMode::Fixed;
    cells.cellRatio = 0.3f;
    scrollRect.content = &content;

    manager.weaponButtonsContainer = content;
    manager.weaponButtonPrefab = entry;
    manager.scrollRect = scrollRect;
    // What the letter on each entry is.
    Text(Ui(e, "RankLegend", &menu, {0.02f, 0.815f, 0.18f, 0.045f}), "Rank: A < S < SS", 16, kGold);

    const platform::Ref<GameObject> self(menu);
    Button(
        e, "WeaponSelectBack", &menu, {0.02f, 0.86f, 0.18f, 0.05f}, "Back",
        [self] { HideView(self); }, "Navigation", "Back");
    menu.GetComponent<platform::UIView>()->StartHidden();
    CurrentViews().weaponSelection = menu;
}

// The pieces around the simulator: the info popup (a view: the back key closes it, and its
// opening asks for the banner), the promo side bar (parked off-screen), the iOS-only restore
// button and the frame-rate meter. Returns the popup's view for the blocker.
platform::Ref<platform::UIView> AppWidgets(Engine& e, GameObject& canvas, bool showFps) {
    // Over a shade of the whole screen, which also keeps the pointer off what lies under it.
    GameObject& popup = Ui(e, "InfoPopup", &canvas, {0, 0, 1, 1});
    popup.AddComponent<platform::Image>().color = {0.0f, 0.0f, 0.0f, 0.72f};
    Ui(e, "InfoPanel", &popup, {0.22f, 0.14f, 0.56f, 0.66f})
        .AddComponent<platform::Image>()
        .sprite = e.resources().Get<Sprite>(SpriteArt::kPanelKey);
    auto& view = popup.AddComponent<platform::UIView>();
    view.SetCategory("Popup");
    view.SetViewName("Info");
    popup.AddComponent<UI_HideOnEscape>();
    auto& info = popup.AddComponent<NPopup>();
    info.animator = popup.AddComponent<platform::Animator>();
    // What the app is, then how to play it.
    Text(Ui(e, "InfoTitle", &popup, {0.25f, 0.17f, 0.5f, 0.08f}), "WEAPON SIMULATOR", 32, kGold);
    Text(Ui(e, "InfoAbout", &popup, {0.25f, 0.26f, 0.5f, 0.07f}),
         "Rifles, laser sabers and sci-fi blasters to try out.", 22);
    const char* const steps[] = {
        "Pick a style, pick a weapon, hold FIRE.",
        "Fire modes: auto, burst, single, or shake the phone.",
        "A saber lights while held and drains its battery.",
        "Settings: torch, vibration, screen flash and colour.",
    };
    float y = 0.35f;
    int n = 0;
    for (const char* step : steps) {
        Text(Ui(e, "InfoStep" + std::to_string(++n), &popup, {0.25f, y, 0.5f, 0.06f}), step, 20,
             {0.85f, 0.87f, 0.92f, 1});
        y += 0.07f;
    }
    const platform::Ref<NPopup> ref(info);
    const platform::Ref<GameObject> popupObject(popup);
    info.popupOpen = [popupObject] { ShowView(popupObject); };
    Button(
        e, "InfoClose", &popup, {0.44f, 0.68f, 0.12f, 0.08f}, "OK",
        [ref, popupObject] {
            if (NPopup* p = ref.Get()) p->Hide();
            HideView(popupObject);
        },
        "Navigation", "Ok")
        .gameObject()
        .AddComponent<NButton>();
    view.StartHidden();
    Button(e, "InfoButton", &canvas, {0.77f, kBottomRowY, 0.05f, kBottomRowHeight}, "?",
           [ref] {
               if (NPopup* p = ref.Get()) p->Show();
           })
        .gameObject()
        .AddComponent<NButton>();
    // The popup goes over the button: on a phone the button sits where the popup goes.
    popup.SetParent(nullptr);
    popup.SetParent(&canvas);

    // Resting at x = 120; it parks itself at -240 when it starts. Hidden without ads.
    GameObject& bar = Ui(e, "SideBar", &canvas, {0.9f, 0.3f, 0.09f, 0.3f});
    bar.transform().localPosition = {120.0f, 0.0f, 0.0f};
    bar.AddComponent<platform::Image>().sprite = e.resources().Get<Sprite>(SpriteArt::kPanelKey);
    bar.AddComponent<NNewGame>();
    bar.AddComponent<NIsRemoveAds>();
    bar.AddComponent<SideBarPlacement>();

    // Restoring purchases is an iOS store feature; the app runs as on Android.
    Button(e, "RestorePurchases", &canvas, {0.23f, 0.09f, 0.06f, 0.06f}, "Restore", nullptr)
        .gameObject()
        .AddComponent<NCheckOSDisable>()
        .isDisableAndriod = true;

    if (!showFps) return view;
    // In the free stretch of the top row, clear of the buttons and the overlay's own rate.
    GameObject& meter = Ui(e, "FPS", &canvas, {0.60f, 0.02f, 0.12f, 0.03f});
    auto& fps = meter.AddComponent<NFPS>();
    fps.t_fps = Text(meter, "", 18);
    fps.t_avg_fps = Text(Ui(e, "AvgFPS", &meter, {0.60f, 0.05f, 0.12f, 0.03f}), "", 18);
    return view;
}

std::vector<const WeaponData*> Records(const Resources& r, const auto& list) {
    std::vector<const WeaponData*> out;
    for (const auto& w : list) out.push_back(r.Get<WeaponData>(WeaponKey(w.name)));
    return out;
}

}  // namespace

void BuildMainScene(Engine& engine, const Catalogue& catalogue, bool debug, bool showFps) {
    AddWeaponAssets(engine, catalogue);
    const Resources& r = engine.resources();

    AddFrameworkStart(engine, debug);

    GameObject& camera = engine.CreateObject("Main Camera");
    camera.AddComponent<platform::Camera>();
    camera.AddComponent<platform::CameraShaker>();

    auto& gm = engine.CreateObject("GameManager").AddComponent<GameManager>();
    gm.riflesList = Records(r, catalogue.rifles);
    gm.sabersList = Records(r, catalogue.sabers);
    gm.scifiWeaponsList = Records(r, catalogue.scifi);

    engine.CreateObject("DelayedCallManager").AddComponent<DelayedCallManager>();
    engine.CreateObject("UI_ActivatorManager").AddComponent<UI_ActivatorManager>();
    auto& torch = engine.CreateObject("FlashlightPlugin").AddComponent<FlashlightPlugin>();
    torch.hostActivityClassName = std::string(AppServices::kHostActivityClass);
    torch.torchPluginClassName = std::string(AppServices::kTorchClass);
    engine.CreateObject("ShakeDetector").AddComponent<ShakeDetector>();

    BuildAudio(engine);

    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<UI_LayoutRebuilder>();
    GameObject& welcome = Ui(engine, "Welcome", &canvas, {0.2f, 0.14f, 0.6f, 0.1f});
    Text(welcome, "Choose a weapon style", 40, kGold);
    GameObject& pickPrompt = Ui(engine, "PickFromList", &canvas, {0.3f, 0.42f, 0.5f, 0.1f});
    Text(pickPrompt, "Pick a weapon", 36, kGold);
    pickPrompt.SetActive(false);
    // Both dojos sit in one view; closing it leaves the menus.
    GameObject& dojoView = engine.CreateObject("Dojo", &canvas);
    MenuView(dojoView, "Dojo", true);
    ShootingDojo(engine, dojoView);
    GameObject& saberDojo = SaberDojo(engine, dojoView);
    const platform::Ref<GameObject> dojoRef(dojoView);
    Button(
        engine, "DojoBack", &dojoView, {0.25f, 0.02f, 0.08f, 0.06f}, "Back",
        [dojoRef] { HideView(dojoRef); }, "Navigation", "Back");
    Button(
        engine, "Settings", &dojoView, {0.34f, 0.02f, 0.1f, 0.06f}, "Settings",
        [] { ShowView(CurrentViews().settings); }, "Navigation", "Next");
    CurrentViews().dojo = dojoView;
    // Menus after the dojos: drawn over them.
    StyleChoice& choice = StyleSelection(engine, canvas, gm);
    WeaponSelectMenu(engine, canvas);
    const platform::Ref<platform::UIView> popup = AppWidgets(engine, canvas, showFps);
    choice.prompt = welcome;
    choice.list = CurrentViews().weaponSelection->GetComponent<platform::UIView>();
    choice.dojo = dojoView.GetComponent<platform::UIView>();
    choice.covers = {choice.dojo, choice.list};
    choice.listPrompt = pickPrompt;
    GameObject& settings = BuildSettings(engine, canvas);
    BuildBlocker(engine, canvas,
                 {dojoView.GetComponent<platform::UIView>(),
                  CurrentViews().weaponSelection->GetComponent<platform::UIView>(),
                  settings.GetComponent<platform::UIView>(), popup});
    const NReview& review = BuildRateUsDialog(engine, canvas);
    // The notes that would read as part of a dialog seen through it hide while one is up.
    const std::vector<platform::Ref<GameObject>> dialogs{popup.Get()->gameObject(), settings,
                                                         review.mainPanel};
    choice.dialogs = dialogs;
    std::vector<EmptyDojoNote*> notes;
    dojoView.GetComponentsInChildren(notes, true);
    for (EmptyDojoNote* note : notes) note->dialogs = dialogs;
    LocalizeLabels(canvas);
    // Last: it finds what it moves by name.
    canvas.AddComponent<ScreenLayout>();

    // The dojos must wake once, so that GameManager can reach them through their singletons
    // when a style is chosen: their view starts active and is put away as soon as the scene
    // has loaded, with the saber dojo switched off (a fresh start has the rifle style).
    auto token = std::make_shared<int>(0);
    *token =
        engine.SubscribeSceneLoaded([&engine, token, dojo = platform::Ref<GameObject>(saberDojo),
                                     dojoRef](const std::string&, int) {
            engine.UnsubscribeSceneLoaded(*token);
            if (GameObject* g = dojo.Get()) g->SetActive(false);
            if (GameObject* v = dojoRef.Get()) v->GetComponent<platform::UIView>()->StartHidden();
        });
}

}  // namespace app
