#include "app/scenes/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/scenes/MenuViews.h"
#include "app/scenes/StyleChoice.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectAnchors.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/AdjustGridLayoutCellSize.h"
#include "ui/UI_Collapsible.h"

namespace app {

using platform::GameObject;
using platform::RectTransform;
using platform::ScreenRect;
using platform::Vec2;

namespace {

constexpr Vec2 kLandscape{1280.0f, 720.0f};
constexpr float kMargin = 8.0f, kGap = 6.0f;
// The banner's strip is the bottom 8 % of the screen, whatever its shape.
constexpr float kAboveBanner = 0.92f;

// What a weapon of each kind spans in the world around its origin, with room for the kick,
// the muzzle's flash and a blade's glow: x, y of the bottom-left corner, width, height.
constexpr ScreenRect kGunBox{-82.0f, -46.0f, 164.0f, 86.0f};
constexpr ScreenRect kSaberBox{-24.0f, -88.0f, 48.0f, 192.0f};
// Where the saber stands on the landscape screen: clear of the bottom row of controls.
constexpr ScreenRect kLandscapeSaberZone{282.0f, 14.0f, 780.0f, 583.0f};

bool Whole(const ScreenRect& r) {
    return r.x <= 0.005f && r.y <= 0.005f && r.w >= 0.995f && r.h >= 0.995f;
}

}  // namespace

ScreenLayout::Shape ScreenLayout::ShapeFor(int width, int height, float pixelsPerPoint) {
    if (width <= 0 || height <= 0) return Shape::Landscape;
    if (height > width) return Shape::Portrait;
    const float points = static_cast<float>(height) / std::max(0.01f, pixelsPerPoint);
    return points < kCompactHeight ? Shape::Compact : Shape::Landscape;
}

Vec2 ScreenLayout::UnitsFor(Shape shape, int width, int height) {
    if (shape == Shape::Landscape || width <= 0 || height <= 0) return kLandscape;
    const Vec2 reference = shape == Shape::Portrait ? Vec2{400.0f, 700.0f} : Vec2{800.0f, 400.0f};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float scale = std::min(w / reference.x, h / reference.y);
    return {w / scale, h / scale};
}

void ScreenLayout::Awake() {
    guns_ = Find("ShootingDojo");
    sabers_ = Find("SaberDojo");
    auto* canvas = gameObject().GetComponent<platform::Canvas>();
    if (!canvas) return;
    const platform::Ref<ScreenLayout> self(this);
    token_ = canvas->SubscribeScreenChanged([self] {
        if (ScreenLayout* l = self.Get()) l->OnScreen();
    });
}

void ScreenLayout::OnDestroy() {
    if (auto* canvas = gameObject().GetComponent<platform::Canvas>())
        canvas->UnsubscribeScreenChanged(token_);
}

void ScreenLayout::Update() {
    FrameWorld();
    // The list makes its entries afresh for each style: each takes the shape's arrangement.
    GameObject* content = content_.Get();
    if (content && content->childCount() != entries_) {
        entries_ = content->childCount();
        ArrangeEntries();
    }
}

// A phone's entries give the name more room, for two lines of it.
void ScreenLayout::ArrangeEntries() {
    GameObject* content = content_.Get();
    if (!content) return;
    const bool phone = shape_ != Shape::Landscape;
    const struct {
        const char* name;
        Vec2 min, max, phoneMin, phoneMax;
    } parts[] = {{"Icon", {0.03f, 0.1f}, {0.4f, 0.9f}, {0.02f, 0.1f}, {0.34f, 0.9f}},
                 {"Name", {0.44f, 0.1f}, {0.98f, 0.55f}, {0.36f, 0.04f}, {0.99f, 0.64f}},
                 {"Rank", {0.44f, 0.55f}, {0.7f, 0.92f}, {0.36f, 0.63f}, {0.62f, 0.95f}}};
    for (std::size_t i = 0; i < content->childCount(); ++i)
        for (const auto& part : parts)
            if (GameObject* o = content->child(i).FindChild(part.name))
                if (auto* rt = o->GetComponent<RectTransform>()) {
                    rt->anchorMin = phone ? part.phoneMin : part.min;
                    rt->anchorMax = phone ? part.phoneMax : part.max;
                }
}

void ScreenLayout::OnScreen() {
    const auto* canvas = gameObject().GetComponent<platform::Canvas>();
    if (!canvas) return;
    const Shape shape =
        ShapeFor(canvas->screenWidth(), canvas->screenHeight(), canvas->pixelsPerPoint());
    const Vec2 units = UnitsFor(shape, canvas->screenWidth(), canvas->screenHeight());
    if (shape == shape_ && units == units_) return;
    Arrange(shape, units);
    FrameWorld();
}

GameObject* ScreenLayout::Find(const char* name) const {
    return gameObject().FindDescendant(name);
}

ScreenRect ScreenLayout::Built(GameObject& o) {
    for (const Saved& s : saved_)
        if (s.object.Get() == &o) return s.rect;
    return o.transform().rect;
}

void ScreenLayout::Put(GameObject* o, float x, float y, float w, float h) {
    if (!o) return;
    bool kept = false;
    for (const Saved& s : saved_) kept = kept || s.object.Get() == o;
    if (!kept) saved_.push_back({platform::Ref<GameObject>(*o), o->transform().rect});
    o->transform().rect = {x / units_.x, y / units_.y, w / units_.x, h / units_.y};
}

void ScreenLayout::Put(const char* name, float x, float y, float w, float h) {
    Put(Find(name), x, y, w, h);
}

void ScreenLayout::Keep(RectTransform* rt) {
    if (!rt) return;
    for (const SavedRect& s : savedRects_)
        if (s.rt.Get() == rt) return;
    savedRects_.push_back({platform::Ref<RectTransform>(*rt), rt->anchorMin, rt->anchorMax,
                           rt->anchoredPosition, rt->sizeDelta, rt->pivot});
}

void ScreenLayout::Refit(GameObject* o, ScreenRect from, float x, float y, float w, float h) {
    if (!o || from.empty()) return;
    const float fromW = from.w * kLandscape.x, fromH = from.h * kLandscape.y;
    const float scale = std::min(w / fromW, h / fromH);
    const float left = x + (w - fromW * scale) / 2, top = y + (h - fromH * scale) / 2;
    std::vector<platform::RectAnchors*> anchored;
    auto refit = [&](auto& self, GameObject& node) -> void {
        const ScreenRect r = Built(node);
        if (auto* anchors = node.GetComponent<platform::RectAnchors>())
            anchored.push_back(anchors);  // placed in its parent, once that is placed
        else if (!r.empty() && !Whole(r) && !node.GetComponent<RectTransform>())
            Put(&node, left + (r.x - from.x) * kLandscape.x * scale,
                top + (r.y - from.y) * kLandscape.y * scale, r.w * kLandscape.x * scale,
                r.h * kLandscape.y * scale);
        for (std::size_t i = 0; i < node.childCount(); ++i) self(self, node.child(i));
    };
    refit(refit, *o);
    for (platform::RectAnchors* anchors : anchored) Reanchor(anchors);
}

void ScreenLayout::Reanchor(platform::RectAnchors* anchors) {
    const GameObject* parent = anchors ? anchors->gameObject().parent() : nullptr;
    if (!parent) return;
    savedAnchors_.push_back({platform::Ref<platform::RectAnchors>(*anchors), anchors->parent});
    anchors->parent = parent->transform().rect;
    anchors->SetAnchors(anchors->anchorMin(), anchors->anchorMax());
}

// Upright, the loading screen's landscape arrangement shrunk to the width would leave its
// text too small to read: it stands as one column across the screen instead.
void ScreenLayout::ArrangeLoading() {
    GameObject* screen = Find("LoadingScreen");
    if (!screen) return;
    const float W = units_.x, H = units_.y, m = kMargin;
    if (shape_ != Shape::Portrait) {
        Refit(screen, {0.22f, 0.28f, 0.56f, 0.46f}, m, m, W - 2 * m, H - 2 * m);
        return;
    }
    const float x = 4 * m, w = W - 8 * m, mid = H * 0.45f;
    Put(screen->FindChild("Title"), x, mid - 110, w, 64);
    GameObject* bar = screen->FindChild("Loading");
    Put(bar, x, mid, w, 20);
    if (bar) {
        Put(bar->FindChild("LoadingText"), x, mid + 30, w, 32);
        if (GameObject* fill = bar->FindChild("ProgressBar")) {
            Put(fill, x, mid, 0, 20);
            Reanchor(fill->GetComponent<platform::RectAnchors>());
        }
    }
    Put(screen->FindChild("Play"), (W - 180) / 2, mid - 10, 180, 64);
}

void ScreenLayout::Restore() {
    for (const Saved& s : saved_)
        if (GameObject* o = s.object.Get()) o->transform().rect = s.rect;
    saved_.clear();
    for (const SavedRect& s : savedRects_)
        if (RectTransform* rt = s.rt.Get()) {
            rt->anchorMin = s.anchorMin;
            rt->anchorMax = s.anchorMax;
            rt->anchoredPosition = s.anchoredPosition;
            rt->sizeDelta = s.sizeDelta;
            rt->pivot = s.pivot;
        }
    savedRects_.clear();
    for (const SavedAnchors& s : savedAnchors_)
        if (platform::RectAnchors* anchors = s.anchors.Get()) {
            anchors->parent = s.parent;
            anchors->SetAnchors(anchors->anchorMin(), anchors->anchorMax());
        }
    savedAnchors_.clear();
}

void ScreenLayout::Arrange(Shape shape, Vec2 units) {
    Restore();
    shape_ = shape;
    units_ = shape == Shape::Landscape ? kLandscape : units;
    if (auto* canvas = gameObject().GetComponent<platform::Canvas>())
        canvas->referenceSize = units_;
    auto* choice = gameObject().GetComponentInChildren<StyleChoice>(true);
    if (choice && !styles_.captured) {
        styles_ = {true, choice->spread, choice->dockedPanel, {}};
        for (std::size_t i = 0; i < choice->cards.size(); ++i)
            styles_.docked[i] = choice->cards[i].docked;
    }
    if (choice) {
        choice->spread = styles_.spread;
        choice->dockedPanel = styles_.dockedPanel;
        for (std::size_t i = 0; i < choice->cards.size(); ++i)
            choice->cards[i].docked = styles_.docked[i];
    }
    gunZone_ = saberZone_ = {};
    switch (shape) {
        case Shape::Landscape:
            ArrangeFireModes(nullptr, 0, 0, 0, false);
            ArrangeWeaponList(false, false, 0);
            break;
        case Shape::Portrait:
            ArrangePortrait(choice);
            break;
        case Shape::Compact:
            ArrangeCompact(choice);
            break;
    }
    if (choice) choice->Relayout();
    ArrangeEntries();
}

// Portrait, a phone upright: from the top, a bar (back, settings, "?", the counter), the
// styles as a row, the weapon list as a row that scrolls across; the weapon in the middle;
// the fire modes as a row, the backdrop and effect choices and, on the right under the
// thumb, the fire button; the banner's strip at the bottom.
void ScreenLayout::ArrangePortrait(StyleChoice* choice) {
    const float W = units_.x, H = units_.y, m = kMargin, g = kGap, F = kFinger;
    const float bottom = H * kAboveBanner - g;
    Put("DojoBack", m, m, 84, F);
    Put("Settings", m + 84 + g, m, 110, F);
    Put("InfoButton", m + 84 + 110 + 2 * g, m, 56, F);
    // Short of the torch's lamp in the corner, which is a 28th of the screen's height.
    const float counterX = m + 84 + 110 + 56 + 3 * g, counterW = W - H / 14 - 2 * g - counterX;

    const float stylesY = m + F + g + 4;
    if (choice) {
        const float bw = (W - 2 * m - 4 * g) / 3;
        choice->dockedPanel = {m / W, (stylesY - 4) / H, (W - 2 * m) / W, (F + 8) / H};
        for (std::size_t i = 0; i < choice->cards.size(); ++i)
            choice->cards[i].docked = {(m + g + static_cast<float>(i) * (bw + g)) / W, stylesY / H,
                                       bw / W, F / H};
        // Upright, the cards lie one under the other below the prompt.
        const float top = stylesY + 56, cardGap = 10;
        const float cardH = (bottom - top - 2 * g - 2 * cardGap) / 3;
        auto& s = choice->spread;
        s.panel = {m / W, top / H, (W - 2 * m) / W, (bottom - top) / H};
        for (std::size_t i = 0; i < s.cards.size(); ++i)
            s.cards[i] = {(m + g) / W, (top + g + static_cast<float>(i) * (cardH + cardGap)) / H,
                          (W - 2 * m - 2 * g) / W, cardH / H};
        s.screenAspect = W / H;
        s.captionSize = 30;
        s.dockedCaptionSize = 18;
    }
    Put("Welcome", m, stylesY, W - 2 * m, 50);

    const float listY = stylesY + F + 4 + g, rowH = 80;
    Put("WeaponSelectMenu", m, listY, W - 2 * m, rowH + F + 3 * g);
    Put("Scroll View", m + g, listY + g, W - 2 * m - 2 * g, rowH);
    Put("RankLegend", m + g, listY + rowH + 2 * g, W - 2 * m - 3 * g - 110, F);
    Put("WeaponSelectBack", W - m - g - 110, listY + rowH + 2 * g, 110, F);
    ArrangeWeaponList(true, true, W - 2 * m - 2 * g);
    const float zoneTop = listY + rowH + F + 4 * g;

    const float fireW = 132, leftW = W - 2 * m - g - fireW, cw = (leftW - 2 * g) / 3;
    const float rowA = bottom - 2 * F - g, rowB = bottom - F;
    const float modesY = rowA - g - (F + 12);
    for (GameObject* dojo : {guns_.Get(), sabers_.Get()}) {
        if (!dojo) continue;
        for (int i = 0; i < 3; ++i) {
            const float x = m + static_cast<float>(i) * (cw + g);
            Put(dojo->FindDescendant("Background" + std::to_string(i)), x, rowA, cw, F);
            Put(dojo->FindDescendant("Effect" + std::to_string(i)), x, rowB, cw, F);
        }
        Put(dojo->FindDescendant("ShootButton"), W - m - fireW, rowA, fireW, 2 * F + g);
        const float zoneBottom = dojo == guns_.Get() ? modesY - g : rowA - g;
        Put(dojo->FindDescendant("PickAWeapon"), m, (zoneTop + zoneBottom) / 2 - 30, W - 2 * m, 60);
    }
    if (GameObject* guns = guns_.Get()) {
        Put(guns->FindDescendant("BulletInfo"), counterX, m, counterW, F);
        Put(guns->FindDescendant("ShakeGesture"), m, zoneTop + g, W - 2 * m, 44);
        ArrangeFireModes(guns->FindDescendant("FireModes"), m, modesY, W - 2 * m, true);
    }
    if (GameObject* sabers = sabers_.Get())
        Put(sabers->FindDescendant("Battery"), counterX, m + F / 2 - 8, counterW, 16);
    gunZone_ = {m, zoneTop, W - 2 * m, modesY - g - zoneTop};
    saberZone_ = {m, zoneTop, W - 2 * m, rowA - g - zoneTop};
    Put("PickFromList", m, (zoneTop + modesY) / 2 - 30, W - 2 * m, 60);
    ArrangePopups();
}

// Compact, a phone on its side: the styles and the weapon list (scrolling) in a column on
// the left, the fire modes and the fire button in one on the right, the bar and the choices
// along the top and bottom of the middle, where the weapon stands.
void ScreenLayout::ArrangeCompact(StyleChoice* choice) {
    const float W = units_.x, H = units_.y, m = kMargin, g = kGap, F = kFinger;
    const float bottom = H * kAboveBanner - g;
    // The left column wide enough for a style's name in Thai on its card.
    const float leftW = 264, rightW = 170;
    const float midX = m + leftW + g, midW = W - m - rightW - g - midX;
    const float rightX = W - m - rightW;

    if (choice) {
        const float bw = (leftW - 4 * g) / 3;
        choice->dockedPanel = {m / W, m / H, leftW / W, (F + 8) / H};
        for (std::size_t i = 0; i < choice->cards.size(); ++i)
            choice->cards[i].docked = {(m + g + static_cast<float>(i) * (bw + g)) / W, (m + 4) / H,
                                       bw / W, F / H};
        // The cards across the middle, as on a landscape window but taller for their size.
        auto& s = choice->spread;
        const float top = m + 60, cardW = (W - 2 * m - 4 * g) / 3;
        s.panel = {m / W, top / H, (W - 2 * m) / W, (bottom - top) / H};
        for (std::size_t i = 0; i < s.cards.size(); ++i)
            s.cards[i] = {(m + g + static_cast<float>(i) * (cardW + g)) / W, (top + g) / H,
                          cardW / W, (bottom - top - 2 * g) / H};
        s.screenAspect = W / H;
        s.captionSize = 30;
        s.dockedCaptionSize = 18;
    }
    const float infoX = midX + 194 + 2 * g;
    // Over the cards, short of the "?" beside it.
    Put("Welcome", m, m, infoX - g - m, 52);

    const float listY = m + F + 8 + g;
    Put("WeaponSelectMenu", m, listY, leftW, bottom - listY);
    Put("WeaponSelectBack", m + g, bottom - g - F, leftW - 2 * g, F);
    // Tall enough for Thai's marks above and below the line.
    Put("RankLegend", m + g, bottom - g - F - 34, leftW - 2 * g, 32);
    const float viewH = bottom - g - F - 36 - listY - g;
    Put("Scroll View", m + g, listY + g, leftW - 2 * g, viewH);
    ArrangeWeaponList(false, true, viewH);

    Put("DojoBack", midX, m, 84, F);
    Put("Settings", midX + 84 + g, m, 110, F);
    Put("InfoButton", infoX, m, 56, F);
    const float counterX = midX + 250 + 3 * g, counterW = midX + midW - counterX;
    const float zoneTop = m + F + g, zoneBottom = bottom - F - g;
    const float cw = (midW - 5 * g) / 6;
    // Below the lamp: the header, four modes and their spacing and padding.
    const float modesY = 28, modesH = 5 * F + 6 * g;
    for (GameObject* dojo : {guns_.Get(), sabers_.Get()}) {
        if (!dojo) continue;
        for (int i = 0; i < 3; ++i) {
            Put(dojo->FindDescendant("Background" + std::to_string(i)),
                midX + static_cast<float>(i) * (cw + g), bottom - F, cw, F);
            Put(dojo->FindDescendant("Effect" + std::to_string(i)),
                midX + static_cast<float>(i + 3) * (cw + g), bottom - F, cw, F);
        }
        const float fireY = dojo == guns_.Get() ? modesY + modesH + g : bottom - 150;
        Put(dojo->FindDescendant("ShootButton"), rightX, fireY, rightW, bottom - fireY);
        Put(dojo->FindDescendant("PickAWeapon"), midX, (zoneTop + zoneBottom) / 2 - 30, midW, 60);
    }
    if (GameObject* guns = guns_.Get()) {
        Put(guns->FindDescendant("BulletInfo"), counterX, m, counterW, F);
        Put(guns->FindDescendant("ShakeGesture"), midX, zoneTop + g, midW, 44);
        ArrangeFireModes(guns->FindDescendant("FireModes"), rightX, modesY, rightW, false);
    }
    if (GameObject* sabers = sabers_.Get())
        Put(sabers->FindDescendant("Battery"), counterX, m + F / 2 - 8, counterW, 16);
    gunZone_ = saberZone_ = {midX, zoneTop, midW, zoneBottom - zoneTop};
    Put("PickFromList", midX, (zoneTop + zoneBottom) / 2 - 30, midW, 60);
    ArrangePopups();
}

// The popups and the loading screen keep their own arrangement, as large as the screen
// allows.
void ScreenLayout::ArrangePopups() {
    const float W = units_.x, H = units_.y, m = kMargin;
    const float top = shape_ == Shape::Portrait ? 60.0f : m, bottom = H * kAboveBanner - kGap;
    ArrangeLoading();
    if (shape_ == Shape::Compact)
        ArrangeSettingsSideBySide(top, bottom);
    else
        Refit(Find("SettingsView"), kSettingsPanel, m, top, W - 2 * m, bottom - top);
    Refit(Find("InfoPopup"), {0.22f, 0.14f, 0.56f, 0.66f}, m, top, W - 2 * m, bottom - top);
    Refit(Find("RatePanel"), {0.3f, 0.22f, 0.4f, 0.56f}, m, top, W - 2 * m, bottom - top);
}

// On a screen as short as a phone on its side, the settings shrunk whole would leave their
// rows too low for Thai: the switches stand on the left, the colour on the right.
void ScreenLayout::ArrangeSettingsSideBySide(float top, float bottom) {
    GameObject* view = Find("SettingsView");
    if (!view) return;
    const float W = units_.x, F = kFinger, pad = 16, title = 56;
    // Over the whole screen but the banner, so that no control shows its ends at the panel's
    // sides, and the title leaves a band for a toast.
    const float panelW = W - 2 * kMargin, colW = std::min(420.0f, (panelW - 3 * pad) / 2);
    const float px = kMargin, py = top, panelH = bottom - top;
    const float gap = std::clamp((panelH - title - pad - 4 * F) / 3, 8.0f, 20.0f);
    const float block = 4 * F + 3 * gap;
    const float x0 = (W - 2 * colW - pad) / 2, x1 = x0 + colW + pad, halfW = (colW - gap) / 2;
    const float y0 = py + title + std::max(0.0f, (panelH - title - pad - block) / 2);
    Put(view, px, py, panelW, panelH);
    Put(view->FindChild("Title"), px, py + 6, panelW, title - 12);
    const char* const toggles[][2] = {{"FlashToggle", "FlashStatus"},
                                      {"VibrationToggle", "VibrationStatus"},
                                      {"ScreenFlashToggle", "ScreenFlashStatus"}};
    for (int i = 0; i < 3; ++i) {
        const float y = y0 + static_cast<float>(i) * (F + gap);
        GameObject* toggle = view->FindChild(toggles[i][0]);
        Put(toggle, x0, y, colW, F);
        if (toggle) Put(toggle->FindChild(toggles[i][1]), x0 + colW - 8 - 64, y + 8, 64, F - 16);
    }
    const float lastY = y0 + 3 * (F + gap);
    for (const auto& [name, x] :
         {std::pair{"MusicToggle", x0}, std::pair{"SoundToggle", x0 + halfW + gap}}) {
        GameObject* toggle = view->FindChild(name);
        Put(toggle, x, lastY, halfW, F);
        if (toggle)
            Put(toggle->FindChild(std::string(name) + "Badge"), x + 6, lastY + 8, 28, F - 16);
    }
    Put(view->FindChild("ColorCaption"), x1, y0, colW, 32);
    Put(view->FindChild("ColorPicker"), x1, y0 + 36, colW, lastY - gap - y0 - 36);
    Put(view->FindChild("ColorReset"), x1, lastY, halfW, F);
    Put(view->FindChild("SettingsBack"), x1 + halfW + gap, lastY, halfW, F);
}

void ScreenLayout::ArrangeFireModes(GameObject* panel, float x, float y, float w, bool row) {
    for (GameObject* p : {panel, guns_.Get() ? guns_->FindDescendant("FireModes") : nullptr}) {
        if (!p) continue;
        using Axis = RectTransform::Axis;
        GameObject* header = p->FindChild("FireModeToggle");
        GameObject* list = p->FindChild("FireModeList");
        auto* stack = p->GetComponent<platform::HorizontalOrVerticalLayoutGroup>();
        auto* modes =
            list ? list->GetComponent<platform::HorizontalOrVerticalLayoutGroup>() : nullptr;
        auto* fold = p->GetComponent<UI_Collapsible>();
        if (!header || !list || !stack || !modes || !fold) return;
        const bool landscape = shape_ == Shape::Landscape;
        const Axis axis = row ? Axis::Horizontal : Axis::Vertical;
        stack->SetAxis(axis);
        modes->SetAxis(axis);
        fold->axis = axis;
        if (!landscape) {
            // Spaced as padded, so that a folded stack shows nothing of what it hides.
            constexpr float kPad = 6.0f, kStep = kPad;
            auto* rt = p->GetComponent<RectTransform>();
            Keep(rt);
            Keep(header->GetComponent<RectTransform>());
            Keep(list->GetComponent<RectTransform>());
            for (std::size_t i = 0; i < list->childCount(); ++i)
                Keep(list->child(i).GetComponent<RectTransform>());
            const float inner = w - 2 * kPad;
            const auto n = static_cast<float>(list->childCount());
            const float headerW = row ? 84.0f : inner;
            const float modeW = row ? (inner - headerW - kStep - (n - 1) * kStep) / n : inner;
            header->GetComponent<RectTransform>()->sizeDelta = {headerW, kFinger};
            for (std::size_t i = 0; i < list->childCount(); ++i)
                if (auto* m = list->child(i).GetComponent<RectTransform>())
                    m->sizeDelta = {modeW, kFinger};
            list->GetComponent<RectTransform>()->sizeDelta =
                row ? Vec2{n * modeW + (n - 1) * kStep, kFinger}
                    : Vec2{inner, n * kFinger + (n - 1) * kStep};
            stack->spacing = kStep;
            modes->spacing = kStep;
            // The fold sets its length along the stack; across, a row is one control high.
            rt->PlaceAt(x, y, w, row ? kFinger + 2 * kPad : rt->sizeDelta.y);
        } else {
            stack->spacing = 6.0f;
            modes->spacing = 6.0f;
        }
        // The folded and unfolded lengths follow the new sizes.
        if (fold->isCollapsed)
            fold->Collapse(true);
        else
            fold->Expand(true);
        return;
    }
}

void ScreenLayout::ArrangeWeaponList(bool row, bool phone, float view) {
    GameObject* scroll = Find("Scroll View");
    GameObject* content = scroll ? scroll->FindDescendant("Content") : nullptr;
    if (!content) return;
    auto* rt = content->GetComponent<RectTransform>();
    auto* grid = content->GetComponent<platform::GridLayoutGroup>();
    auto* fitter = content->GetComponent<platform::ContentSizeFitter>();
    auto* cells = content->GetComponent<AdjustGridLayoutCellSize>();
    if (!rt || !grid || !fitter || !cells) return;
    content_ = *content;
    // On a phone the list scrolls under its own edges.
    if (GameObject* viewport = content->parent(); viewport && viewport != scroll) {
        auto* port = viewport->GetComponent<RectTransform>();
        if (!port) {
            port = &viewport->AddComponent<RectTransform>();
            port->anchorMin = {0, 0};
            port->anchorMax = {1, 1};
            port->sizeDelta = {0, 0};
        }
        port->clipChildren = phone;
    }
    if (auto* view = scroll->GetComponent<platform::ScrollRect>()) {
        view->horizontal = row;
        view->vertical = !row;
    }
    if (!list_.captured)
        list_ = {true,
                 grid->constraint,
                 grid->constraintCount,
                 grid->padding,
                 grid->spacing,
                 fitter->horizontalFit,
                 fitter->verticalFit,
                 cells->expand,
                 cells->cellRatio};
    Keep(rt);
    grid->constraint = list_.constraint;
    grid->constraintCount = list_.count;
    grid->padding = list_.padding;
    grid->spacing = list_.spacing;
    fitter->horizontalFit = list_.horizontalFit;
    fitter->verticalFit = list_.verticalFit;
    cells->expand = list_.expand;
    cells->cellRatio = list_.ratio;
    if (row) {
        using Fit = platform::ContentSizeFitter::FitMode;
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {0, 0};
        rt->anchoredPosition = {0, 0};
        grid->constraint = platform::GridLayoutGroup::Constraint::FixedRowCount;
        grid->constraintCount = 1;
        grid->padding = {2, 2, 2, 2};
        grid->spacing = {kGap, 0};
        fitter->horizontalFit = Fit::PreferredSize;
        fitter->verticalFit = Fit::Unconstrained;
        // Whole entries across the view, none cut at its edge until the row scrolls.
        const float length = view - 4, height = rt->parentRect().height - 4;
        const float n = std::max(1.0f, std::floor((length + kGap) / (2.1f * height + kGap)));
        cells->expand = AdjustGridLayoutCellSize::Axis::Y;
        cells->cellRatio = (length - (n - 1) * kGap) / n / height;
    } else if (phone) {
        grid->padding = {4, 4, 4, 4};
        grid->spacing = {0, kGap};
        // Whole entries down the view, each about a third as tall as it is wide.
        const float width = rt->parentRect().width - 8, length = view - 8;
        const float n = std::max(1.0f, std::floor((length + kGap) / (0.34f * width + kGap)));
        cells->cellRatio = (length - (n - 1) * kGap) / n / width;
    }
    platform::Layout::Rebuild(*content);
    cells->Refresh();
}

void ScreenLayout::FrameWorld() {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    const GameObject* sabers = sabers_.Get();
    const bool saber = sabers && sabers->activeInHierarchy();
    ScreenRect zone = saber ? saberZone_ : gunZone_;
    if (shape_ == Shape::Landscape) {
        if (!saber) {
            camera->viewCentre = {0.525f, 0.55f};
            camera->viewHeight = 200.0f;
            return;
        }
        zone = kLandscapeSaberZone;
    }
    if (zone.empty()) return;
    const ScreenRect box = saber ? kSaberBox : kGunBox;
    // Canvas units per world unit: the weapon's box as large as the zone allows, centred in it.
    const float scale = std::min(zone.w / box.w, zone.h / box.h);
    const float x = zone.x + zone.w / 2 - (box.x + box.w / 2) * scale;
    const float y = zone.y + zone.h / 2 + (box.y + box.h / 2) * scale;
    camera->viewCentre = {x / units_.x, y / units_.y};
    camera->viewHeight = units_.y / scale;
}

}  // namespace app
