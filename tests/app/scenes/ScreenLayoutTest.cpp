// The main scene on screens of every shape, drawn through a backend that keeps where each
// sprite went: the weapon clear of every control, every control on the screen and, on a
// phone, large enough for a finger.
#include "app/scenes/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/InputTranslator.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "weapons/GameManager.h"

namespace app {
namespace {

using platform::GameObject;
using platform::render::Rect;

class Screen final : public platform::render::DrawBackend {
  public:
    struct Drawn {
        const platform::Sprite* sprite;
        Rect rect;
    };
    Screen(int width, int height, float pixelsPerPoint)
        : width_(width), height_(height), ppp_(pixelsPerPoint) {}

    void OutputSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    float PixelsPerPoint() const override { return ppp_; }
    void Clear(platform::Color) override { sprites.clear(); }
    void SetBlend(platform::render::Blend) override {}
    void FillRect(Rect, platform::Color) override {}
    void DrawSprite(const platform::Sprite& s, Rect dst, platform::Color) override {
        sprites.push_back({&s, dst});
    }
    void DrawSpritePart(const platform::Sprite&, Rect, Rect, platform::Color) override {}
    platform::render::TextFit DrawText(const std::string&, Rect box, int size, int,
                                       platform::Color) override {
        return {box, size};
    }
    void DrawLine(platform::render::Point, platform::render::Point, float,
                  platform::Color) override {}
    void FillRoundRect(platform::render::FRect, float, platform::Color) override {}
    void SoftDisc(platform::Vec2, float, platform::Color) override {}
    void SoftStreak(platform::Vec2, platform::Vec2, float, platform::Color) override {}
    void SetClip(const Rect*) override {}

    std::vector<Drawn> sprites;

  private:
    int width_, height_;
    float ppp_;
};

// The scene's own controls: not the developer layer's, nor an ad's.
bool OfTheScene(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponent<ScreenLayout>()) return true;
    return false;
}

bool Overlap(Rect a, Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct ScreenCase {
    const char* name;
    int width, height;
    float pixelsPerPoint;
    ScreenLayout::Shape shape;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name << " " << c.width << "x" << c.height;
}

class ScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override {
        GameManager::selectedFireMode = FireMode::Auto;
        GameManager::selectedWeaponStyle = WeaponStyle::Rifle;
        // As a player runs it: without the developer layer over the scene.
        ASSERT_TRUE(RegisterApp(engine_, {.debug = false}));
        ASSERT_TRUE(engine_.LoadSceneNow(kMainScene));
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Step(1.0f / 60.0f);
    }
    void Draw() { renderer_.Draw(engine_, screen_, false); }
    // Clicks a button where it was drawn, as a finger would.
    void Tap(const platform::UIButton* wanted, const std::string& what) {
        Draw();
        for (const auto& h : renderer_.hits()) {
            if (!wanted || h.button.Get() != wanted) continue;
            platform::UIButton* hit = renderer_.ButtonAt(h.rect.x + h.rect.w / 2, h.rect.y + 2);
            ASSERT_EQ(hit, wanted) << what << " is covered";
            hit->Click();
            Frames(40);
            return;
        }
        FAIL() << what << " was not drawn as a button";
    }
    void Tap(const std::string& name) {
        GameObject* o = engine_.FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        Tap(o->GetComponent<platform::UIButton>(), name);
    }
    // Into the dojo of a style with its first weapon.
    void ToDojo(const std::string& style) {
        Tap(style);
        GameObject* content = engine_.FindObject("Content");
        ASSERT_TRUE(content && content->childCount() > 0);
        Tap(content->child(0).GetComponent<platform::UIButton>(), "the first pick");
        Draw();
    }
    // Where the weapon's pictures went: those of its model, not of the list's icons.
    std::vector<Rect> WeaponRects() const {
        std::set<const platform::Sprite*> model;
        std::vector<platform::Image*> images;
        for (const char* dojo : {"ShootingDojo", "SaberDojo"})
            if (GameObject* d = engine_.FindObject(dojo); d && d->activeInHierarchy())
                if (GameObject* c = d->FindDescendant("WeaponContainer"))
                    c->GetComponentsInChildren(images);
        for (const platform::Image* i : images) model.insert(i->sprite);
        std::vector<Rect> icons;
        if (GameObject* content = engine_.FindObject("Content"))
            for (std::size_t i = 0; i < content->childCount(); ++i)
                if (GameObject* icon = content->child(i).FindChild("Icon"))
                    icons.push_back(renderer_.Place(icon->transform().rect));
        std::vector<Rect> out;
        for (const auto& d : screen_.sprites) {
            if (!model.contains(d.sprite)) continue;
            bool icon = false;
            for (const Rect& r : icons)
                icon = icon || (r.x == d.rect.x && r.y == d.rect.y && r.w == d.rect.w);
            if (!icon) out.push_back(d.rect);
        }
        return out;
    }

    platform::Engine engine_;
    platform::render::SceneRenderer renderer_;
    Screen screen_{GetParam().width, GetParam().height, GetParam().pixelsPerPoint};
};

TEST_P(ScreenLayoutTest, TheShapeFollowsTheScreen) {
    Draw();
    const auto* layout = engine_.FindObject("Canvas")->GetComponent<ScreenLayout>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->shape(), GetParam().shape);
}

// In each dojo: no part of the weapon over a control, every control on the screen and, on
// a phone (any shape but the desktop's landscape), one a finger can hit: 44 points each way.
TEST_P(ScreenLayoutTest, TheWeaponClearsTheControlsAndEachControlTakesAFinger) {
    const ScreenCase& s = GetParam();
    for (const char* style : {"StyleRifle", "StyleSaber", "StyleScifi"}) {
        SCOPED_TRACE(style);
        ToDojo(style);
        const std::vector<Rect> weapon = WeaponRects();
        ASSERT_FALSE(weapon.empty()) << "no weapon drawn";
        for (const auto& h : renderer_.hits()) {
            const platform::UIButton* b = h.button.Get();
            if (!b || h.rect.w <= 0 || h.rect.h <= 0 || !OfTheScene(b->gameObject())) continue;
            const std::string name = b->gameObject().name();
            SCOPED_TRACE(name);
            for (const Rect& w : weapon) EXPECT_FALSE(Overlap(w, h.rect)) << "under the weapon";
            EXPECT_GE(h.rect.x, 0);
            EXPECT_GE(h.rect.y, 0);
            EXPECT_LE(h.rect.x + h.rect.w, s.width);
            EXPECT_LE(h.rect.y + h.rect.h, s.height);
            if (s.shape == ScreenLayout::Shape::Landscape) continue;
            EXPECT_GE(h.rect.w / s.pixelsPerPoint, 44.0f);
            EXPECT_GE(h.rect.h / s.pixelsPerPoint, 44.0f);
        }
        Tap("DojoBack");
    }
}

// A row of entries wider than the screen scrolls across under a finger, and a drag is not
// a pick.
TEST_P(ScreenLayoutTest, TheWeaponListScrollsUnderAFinger) {
    const ScreenCase& s = GetParam();
    if (s.shape == ScreenLayout::Shape::Landscape) GTEST_SKIP() << "all the entries show";
    Tap("StyleScifi");
    GameObject* content = engine_.FindObject("Content");
    ASSERT_NE(content, nullptr);
    std::size_t lastEntry = 0;  // the list keeps entries it does not need, switched off
    for (std::size_t i = 0; i < content->childCount(); ++i)
        if (content->child(i).activeSelf()) lastEntry = i;
    ASSERT_GT(lastEntry, 2u);
    const auto* scroll = engine_.FindObject("Scroll View")->GetComponent<platform::ScrollRect>();
    Draw();
    const Rect first = renderer_.Place(content->child(0).transform().rect);
    const Rect last = renderer_.Place(content->child(lastEntry).transform().rect);
    const Rect view = renderer_.Place(engine_.FindObject("Scroll View")->transform().rect);
    const bool across = scroll->horizontal;
    auto end = [across](Rect r) { return across ? r.x + r.w : r.y + r.h; };
    ASSERT_GT(end(last), end(view)) << "the last entry shows already";
    platform::render::InputTranslator input(renderer_);
    const int x = first.x + first.w / 2, y = first.y + first.h / 2;
    input.Press(0, x, y);
    // Two screens' length: past the end, where it stops.
    for (int step = 1; step <= 20; ++step)
        input.Drag(0, across ? x - step * s.width / 10 : x, across ? y : y - step * s.height / 10);
    input.Release(0, across ? x - 2 * s.width : x, across ? y : y - 2 * s.height);
    Frames(2);
    Draw();
    EXPECT_EQ(engine_.FindObject("DojoBack"), nullptr) << "the drag picked a weapon";
    EXPECT_LE(end(renderer_.Place(content->child(lastEntry).transform().rect)), end(view))
        << "the last entry is not in view";
}

// The settings over a dojo: a toast of a switch in them stands clear of every control a finger
// can reach and of the banner's strip; and the panel covers a control whole or not at all, so
// that none shows its ends at the panel's sides (upright the screen is too narrow for that).
TEST_P(ScreenLayoutTest, TheSettingsAndTheirToastLeaveEveryControlWhole) {
    const ScreenCase& s = GetParam();
    ToDojo("StyleRifle");
    Tap("Settings");
    Tap("VibrationToggle");
    Draw();
    const Rect panel = renderer_.Place(engine_.FindObject("SettingsView")->transform().rect);
    const auto& labels = renderer_.labels();
    const auto toast = std::find_if(labels.begin(), labels.end(),
                                    [](const auto& l) { return l.object == "(toast)"; });
    ASSERT_NE(toast, labels.end()) << "no toast";
    const Rect t = toast->frame;
    EXPECT_LE(t.y + t.h, static_cast<int>(s.height * 0.92f)) << "over the banner";
    EXPECT_GE(t.y, 0);
    for (const auto& h : renderer_.hits()) {
        const platform::UIButton* b = h.button.Get();
        if (!b || !OfTheScene(b->gameObject()) || !Overlap(h.rect, t)) continue;
        // Where they overlap, a finger does not reach the control: something lies over it.
        const int x = (std::max(h.rect.x, t.x) + std::min(h.rect.x + h.rect.w, t.x + t.w)) / 2;
        const int y = (std::max(h.rect.y, t.y) + std::min(h.rect.y + h.rect.h, t.y + t.h)) / 2;
        EXPECT_NE(renderer_.ButtonAt(x, y), b) << "the toast is over " << b->gameObject().name();
    }
    if (s.shape == ScreenLayout::Shape::Portrait) return;
    GameObject* view = engine_.FindObject("SettingsView");
    for (const auto& h : renderer_.hits()) {
        const platform::UIButton* b = h.button.Get();
        if (!b || !OfTheScene(b->gameObject()) || !Overlap(h.rect, panel)) continue;
        bool inView = false;
        for (const GameObject* p = &b->gameObject(); p; p = p->parent())
            inView = inView || p == view;
        if (inView) continue;
        const Rect& r = h.rect;
        EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.x + r.w <= panel.x + panel.w &&
                    r.y + r.h <= panel.y + panel.h)
            << b->gameObject().name() << " shows at the panel's side";
    }
}

// The promo side bar keeps its shape on a screen of any shape.
TEST_P(ScreenLayoutTest, TheSideBarKeepsItsProportions) {
    GameObject* bar = engine_.FindObject("SideBar");
    ASSERT_NE(bar, nullptr);
    Draw();  // the canvas takes the screen's shape, the bar its size in the next frame
    Frames(1);
    Draw();
    const Rect r = renderer_.Place(bar->transform().rect);
    EXPECT_NEAR(static_cast<double>(r.w) / r.h, 115.0 / 216.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayoutTest,
    ::testing::Values(ScreenCase{"Desktop", 1280, 720, 1.0f, ScreenLayout::Shape::Landscape},
                      ScreenCase{"Window4x3", 800, 600, 1.0f, ScreenLayout::Shape::Landscape},
                      ScreenCase{"TallWindow", 540, 960, 1.0f, ScreenLayout::Shape::Portrait},
                      ScreenCase{"PhoneUpright", 780, 1688, 2.0f, ScreenLayout::Shape::Portrait},
                      ScreenCase{"PhoneOnItsSide", 1688, 780, 2.0f, ScreenLayout::Shape::Compact}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
