// The scene as a screen gets it: the real main scene drawn through a backend that records
// the calls, and pointer hits resolved against what was drawn.
#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/MobileAds.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "services/NReview.h"
#include "weapons/GameManager.h"

namespace platform::render {
namespace {

class RecordingBackend final : public DrawBackend {
  public:
    struct Call {
        std::string kind;  // "fill", "sprite", "text", "line"
        Rect rect;
        std::string what;  // sprite name or text
        Blend blend = Blend::Alpha;
        Color color;
    };

    void OutputSize(int& width, int& height) const override {
        width = 1280;
        height = 720;
    }
    void Clear(Color) override { calls.clear(); }
    void SetBlend(Blend b) override { blend_ = b; }
    void FillRect(Rect r, Color c) override { calls.push_back({"fill", r, {}, blend_, c}); }
    void DrawSprite(const Sprite& s, Rect dst, Color c) override {
        calls.push_back({"sprite", dst, s.name, blend_, c});
    }
    TextFit DrawText(const std::string& text, Rect box, int size, int, Color c) override {
        calls.push_back({"text", box, text, blend_, c});
        return {box, size};
    }
    // Rounded shapes count as fills; soft light as glows, added whatever the blend.
    void FillRoundRect(FRect r, float, Color c) override {
        calls.push_back({"fill", Whole(r), {}, blend_, c});
    }
    void SoftDisc(Vec2 p, float radius, Color c) override {
        calls.push_back({"glow",
                         Whole({p.x - radius, p.y - radius, 2 * radius, 2 * radius}),
                         {},
                         Blend::Add,
                         c});
    }
    void SoftStreak(Vec2 a, Vec2 b, float, Color c) override {
        calls.push_back({"glow", Whole({a.x, a.y, b.x - a.x, b.y - a.y}), {}, Blend::Add, c});
    }
    static Rect Whole(FRect r) {
        return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                static_cast<int>(r.h)};
    }
    void SetClip(const Rect*) override {}
    void DrawSpritePart(const Sprite& s, Rect, Rect dst, Color c) override {
        calls.push_back({"sprite", dst, s.name, blend_, c});
    }
    void DrawLine(Point a, Point b, float, Color c) override {
        calls.push_back({"line", {a.x, a.y, b.x - a.x, b.y - a.y}, {}, blend_, c});
    }

    const Call* Find(const std::string& kind, const std::string& what) const {
        for (const Call& c : calls)
            if (c.kind == kind && c.what == what) return &c;
        return nullptr;
    }

    std::vector<Call> calls;

  private:
    Blend blend_ = Blend::Alpha;
};

class SceneRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameManager::selectedFireMode = FireMode::Auto;
        GameManager::selectedWeaponStyle = WeaponStyle::Rifle;
        ASSERT_TRUE(app::RegisterApp(engine_));
        ASSERT_TRUE(engine_.LoadSceneNow(app::kMainScene));
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Step(1.0f / 60.0f);
    }
    // Clicks where the button was drawn, as a pointer would.
    void Click(const std::string& name) {
        renderer_.Draw(engine_, screen_, false);
        GameObject* object = engine_.FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        const UIButton* wanted = object->GetComponent<UIButton>();
        for (const SceneRenderer::Hit& h : renderer_.hits()) {
            if (h.button.Get() != wanted) continue;
            // Left of centre: the promo side bar's picture overlaps the right of the fire modes.
            const int x = h.rect.x + h.rect.w / 4, y = h.rect.y + h.rect.h / 2;
            UIButton* hit = renderer_.ButtonAt(x, y);
            ASSERT_EQ(hit, wanted) << name << " is covered by another button";
            hit->Click();
            Frames(30);  // views slide and fade in
            return;
        }
        FAIL() << name << " was not drawn as a button";
    }

    Engine engine_;
    SceneRenderer renderer_;
    RecordingBackend screen_;
};

Point Centre(Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST_F(SceneRendererTest, ThePickedWeaponItsCounterAndTheTorchLampAreDrawn) {
    Click("StyleRifle");
    renderer_.Draw(engine_, screen_, false);
    // The first entry of the pick list, tapped where its caption was drawn.
    const RecordingBackend::Call* entry = screen_.Find("text", "Kestrel AR");
    ASSERT_NE(entry, nullptr);
    const Point tap = Centre(entry->rect);
    UIButton* pick = renderer_.ButtonAt(tap.x, tap.y);
    ASSERT_NE(pick, nullptr);
    pick->Click();
    Frames(30);

    renderer_.Draw(engine_, screen_, false);
    // The weapon stands in the middle of the dojo, the magazine is full.
    const RecordingBackend::Call* weapon = nullptr;
    for (const auto& c : screen_.calls)
        if (c.kind == "sprite" && c.what == "icon/Kestrel AR" && c.rect.w > 150) weapon = &c;
    ASSERT_NE(weapon, nullptr);
    EXPECT_NEAR(Centre(weapon->rect).x, 672, 20);  // right of the middle, by the lists
    EXPECT_NE(screen_.Find("text", "x30"), nullptr);
    const Color lampOff = screen_.calls.back().color;
    renderer_.Draw(engine_, screen_, true);
    EXPECT_GT(screen_.calls.back().color.r, lampOff.r + 0.5f);
}

TEST_F(SceneRendererTest, TheFireButtonIsHitWhereItIsDrawnAndAShotGlowsAdditively) {
    Click("StyleRifle");
    renderer_.Draw(engine_, screen_, false);
    const Point tap = Centre(screen_.Find("text", "Kestrel AR")->rect);
    renderer_.ButtonAt(tap.x, tap.y)->Click();
    Frames(30);
    Click("FireModeSingle");
    ASSERT_EQ(GameManager::selectedFireMode, FireMode::Single);
    renderer_.Draw(engine_, screen_, false);
    const RecordingBackend::Call* fire = screen_.Find("text", "FIRE");
    ASSERT_NE(fire, nullptr);
    const Point at = Centre(fire->rect);
    UIButton* button = renderer_.ButtonAt(at.x, at.y);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonName, "Shoot");
    EXPECT_EQ(renderer_.ButtonAt(1, 719), nullptr);

    // Hovering lights the button up.
    const std::size_t plain = screen_.calls.size();
    renderer_.SetHover(at.x, at.y);
    renderer_.Draw(engine_, screen_, false);
    EXPECT_EQ(screen_.calls.size(), plain + 1);

    engine_.input().QueueButton("Shoot", true);
    Frames(1);
    engine_.input().QueueButton("Shoot", false);
    Frames(3);
    renderer_.Draw(engine_, screen_, false);
    EXPECT_NE(screen_.Find("text", "x29"), nullptr);
    bool glow = false;
    for (const auto& c : screen_.calls) glow = glow || (c.kind == "glow" && c.blend == Blend::Add);
    EXPECT_TRUE(glow) << "no particle was drawn additively";
}

// What a player must always see and reach: no button under the ad banner's strip along the
// bottom, and the weapon's status (counter or battery bar) clear of every other label drawn,
// the frame-rate overlay among them, and of the torch lamp in the corner.
TEST_F(SceneRendererTest, ButtonsClearTheBannerStripAndTheStatusClearsLabelsAndLamp) {
    constexpr int kBannerTop = static_cast<int>(0.92f * 720);
    const struct {
        const char* style;
        const char* weapon;
        const char* status;
    } dojos[] = {{"StyleRifle", "Kestrel AR", "BulletInfo"},
                 {"StyleSaber", "Vanta Blade", "Battery"}};
    for (const auto& d : dojos) {
        SCOPED_TRACE(d.style);
        Click(d.style);
        renderer_.Draw(engine_, screen_, false);
        const RecordingBackend::Call* entry = screen_.Find("text", d.weapon);
        ASSERT_NE(entry, nullptr);
        const Point tap = Centre(entry->rect);
        renderer_.ButtonAt(tap.x, tap.y)->Click();
        Frames(30);
        Click("Settings");  // every view open at once: the list, the dojo and the settings
        renderer_.Draw(engine_, screen_, false);

        for (const SceneRenderer::Hit& h : renderer_.hits()) {
            const UIButton* b = h.button.Get();
            EXPECT_TRUE(!b || h.rect.y + h.rect.h <= kBannerTop) << b->gameObject().name();
        }

        const GameObject* status = engine_.FindObject(d.status);
        ASSERT_NE(status, nullptr);
        const ScreenRect s = status->transform().rect;
        const Rect box{static_cast<int>(s.x * 1280), static_cast<int>(s.y * 720),
                       static_cast<int>(s.w * 1280), static_cast<int>(s.h * 720)};
        const Rect lamp = screen_.calls[screen_.calls.size() - 2].rect;  // its rim
        EXPECT_EQ(Intersect(box, lamp).w, 0) << "under the torch lamp";
        for (const auto& c : screen_.calls) {
            const bool other = c.kind == "text" && c.rect.x != box.x;
            EXPECT_FALSE(other && Intersect(box, c.rect).w > 0) << "over the label " << c.what;
        }
        engine_.input().QueueBackKey();  // the settings go
        Frames(30);
    }
}

TEST_F(SceneRendererTest, TheStyleCardsFillTheScreenUnlitAndThePromptGoesForGood) {
    const auto lit = [&](const char* style) {
        return engine_.FindObject(style)->GetComponent<Image>()->color.g < 0.9f;
    };
    const auto drawn = [&](const char* text) {
        renderer_.Draw(engine_, screen_, false);
        return screen_.Find("text", text) != nullptr;
    };
    Frames(1);
    EXPECT_TRUE(drawn("Choose a weapon style"));
    for (const char* style : {"StyleRifle", "StyleSaber", "StyleScifi"}) {
        EXPECT_FALSE(lit(style)) << style;
        const ScreenRect card = engine_.FindObject(style)->transform().rect;
        EXPECT_GT(card.w, 0.2f) << style;
        EXPECT_GT(card.h, 0.3f) << style;
    }
    Click("InfoButton");
    EXPECT_FALSE(drawn("Choose a weapon style")) << "under the popup";
    Click("InfoClose");
    EXPECT_TRUE(drawn("Choose a weapon style"));

    Click("StyleSaber");
    EXPECT_TRUE(lit("StyleSaber"));
    EXPECT_FALSE(drawn("Choose a weapon style"));
    EXPECT_TRUE(drawn("Pick a weapon")) << "the list waits for a pick";
    EXPECT_LT(engine_.FindObject("StyleSaber")->transform().rect.w, 0.2f) << "in the corner";
    engine_.input().QueueBackKey();  // back to the styles: cards again, the prompt stays away
    Frames(30);
    EXPECT_GT(engine_.FindObject("StyleSaber")->transform().rect.w, 0.2f);
    EXPECT_FALSE(drawn("Choose a weapon style"));
    EXPECT_FALSE(drawn("Pick a weapon"));
}

TEST_F(SceneRendererTest, ADojoLeftEmptyByAnotherStyleSaysPickAWeapon) {
    Click("StyleRifle");
    renderer_.Draw(engine_, screen_, false);
    const Point tap = Centre(screen_.Find("text", "Kestrel AR")->rect);
    renderer_.ButtonAt(tap.x, tap.y)->Click();
    Frames(30);
    renderer_.Draw(engine_, screen_, false);
    EXPECT_EQ(screen_.Find("text", "Pick a weapon"), nullptr) << "the rifle is there";
    Click("StyleSaber");  // the saber dojo opens with no saber in it
    const auto drawn = [&] {
        renderer_.Draw(engine_, screen_, false);
        return screen_.Find("text", "Pick a weapon") != nullptr;
    };
    EXPECT_TRUE(drawn());
    // Never through a dialog over it, where it would read as the dialog's own line.
    Click("Settings");
    EXPECT_FALSE(drawn()) << "under the settings";
    engine_.input().QueueBackKey();
    Frames(30);
    EXPECT_TRUE(drawn());
    NReview::Instance()->ShowRateButton();  // the rate-us dialog, as a style choice may bring it
    Frames(1);
    ASSERT_TRUE(engine_.FindObject("RatePanel"));
    EXPECT_FALSE(drawn()) << "under the rate-us dialog";
    Click("RateClose");
    EXPECT_TRUE(drawn());
}

TEST_F(SceneRendererTest, AToastIsOneAtATimeClearOfTheControlsAndGoesWithItsView) {
    Click("StyleRifle");
    renderer_.Draw(engine_, screen_, false);
    const RecordingBackend::Call* entry = screen_.Find("text", "Kestrel AR");
    ASSERT_NE(entry, nullptr);
    const Point tap = Centre(entry->rect);
    renderer_.ButtonAt(tap.x, tap.y)->Click();
    Frames(30);
    Click("Settings");
    Click("VibrationToggle");
    Click("VibrationToggle");
    renderer_.Draw(engine_, screen_, false);
    EXPECT_EQ(screen_.Find("text", "Vibration Disabled!"), nullptr) << "the newer one took over";
    const RecordingBackend::Call* toast = screen_.Find("text", "Vibration Enabled!");
    ASSERT_NE(toast, nullptr);
    EXPECT_LE(toast->rect.y + toast->rect.h, static_cast<int>(0.84f * 720));
    for (const SceneRenderer::Hit& h : renderer_.hits()) {
        if (const UIButton* b = h.button.Get()) {
            EXPECT_EQ(Intersect(h.rect, toast->rect).w, 0) << "over " << b->gameObject().name();
        }
    }
    engine_.input().QueueBackKey();  // the settings close, and their toast with them
    Frames(2);
    renderer_.Draw(engine_, screen_, false);
    EXPECT_EQ(screen_.Find("text", "Vibration Enabled!"), nullptr);
}

// The promo side bar parks itself off-screen when it starts; the frame drawn as the main
// scene opens, before anything has started, must not flash it at its resting place.
TEST_F(SceneRendererTest, ThePromoSideBarNeverShowsBeforeItIsParked) {
    ASSERT_TRUE(engine_.LoadSceneNow(app::kMainScene));
    // The bar's picture in a tint of its own, to tell it from the other panels.
    const Color marker{0.25f, 0.5f, 0.75f, 1.0f};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        GameObject* bar = engine_.FindObject("SideBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_GE(bar->transform().rect.x, 1.0f);
        bar->GetComponent<Image>()->color = marker;
        renderer_.Draw(engine_, screen_, false);
        for (const auto& c : screen_.calls)
            EXPECT_FALSE(c.kind == "sprite" && c.color.b == marker.b && c.rect.x < 1280)
                << c.what << " drawn on screen";
        Frames(1);
    }
}

// A full-screen ad's close button is fully visible and reached by a pointer: not under the
// torch lamp in the corner, at the desktop sizes and the smallest window.
TEST(SceneRendererAdTest, TheAdsCloseButtonClearsTheTorchLamp) {
    MobileAds* const previous = MobileAds::Current();
    Engine engine;
    SimulatedMobileAds ads;
    ads.MakeCurrent();
    ads.latency = 0.0f;
    ads.autoCloseSeconds = 0.0f;
    std::shared_ptr<FullScreenAd> ad;
    ads.Load(MobileAds::Format::Interstitial, "ca-app-pub-1234567890123456/1111111111", {},
             [&](std::shared_ptr<FullScreenAd> loaded, const AdError*) { ad = std::move(loaded); });
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
    ASSERT_NE(ad, nullptr);
    ad->Show();
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
    const GameObject* close = engine.FindObject("AdClose");
    ASSERT_NE(close, nullptr);

    class Sized final : public DrawBackend {
      public:
        Sized(int w, int h) : w_(w), h_(h) {}
        void OutputSize(int& width, int& height) const override {
            width = w_;
            height = h_;
        }
        void Clear(Color) override { fills.clear(); }
        void SetBlend(Blend) override {}
        void FillRect(Rect r, Color) override { fills.push_back(r); }
        void DrawSprite(const Sprite&, Rect, Color) override {}
        TextFit DrawText(const std::string&, Rect box, int size, int, Color) override {
            return {box, size};
        }
        void FillRoundRect(FRect r, float, Color) override {
            fills.push_back({static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                             static_cast<int>(r.h)});
        }
        void SoftDisc(Vec2, float, Color) override {}
        void SoftStreak(Vec2, Vec2, float, Color) override {}
        void SetClip(const Rect*) override {}
        void DrawSpritePart(const Sprite&, Rect, Rect, Color) override {}
        void DrawLine(Point, Point, float, Color) override {}
        std::vector<Rect> fills;

      private:
        int w_, h_;
    };
    for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {720, 1280}, {320, 240}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Sized screen(w, h);
        SceneRenderer renderer;
        renderer.Draw(engine, screen, false);
        ASSERT_GE(screen.fills.size(), 2u);
        const Rect lamp = screen.fills[screen.fills.size() - 2];  // its rim
        const Rect box = renderer.Place(close->transform().rect);
        EXPECT_EQ(Intersect(box, lamp).w, 0) << "under the torch lamp";
        EXPECT_LE(box.x + box.w, w);
        const UIButton* hit = renderer.ButtonAt(box.x + box.w / 2, box.y + box.h / 2);
        EXPECT_TRUE(hit && hit->gameObject().name() == "AdClose");
    }
    ad->Destroy();
    if (previous) previous->MakeCurrent();
}

// A pointer reaches what the user sees: only the part of a button inside a clipping panel,
// not what a picture covers, and a picture inside a button is the button.
TEST(SceneRendererHitTest, ClipsAndPicturesDecideWhatAPointerReaches) {
    Engine engine;
    auto ui = [&](const char* name, GameObject* parent, ScreenRect r) -> GameObject& {
        GameObject& o = engine.CreateObject(name, parent);
        o.transform().rect = r;
        return o;
    };
    GameObject& panel = ui("Panel", nullptr, {0.0f, 0.0f, 0.5f, 0.5f});
    panel.AddComponent<RectTransform>().clipChildren = true;
    ui("Inside", &panel, {0.1f, 0.1f, 0.2f, 0.1f}).AddComponent<UIButton>();
    ui("Across", &panel, {0.4f, 0.3f, 0.2f, 0.1f}).AddComponent<UIButton>();
    ui("Cover", nullptr, {0.1f, 0.1f, 0.1f, 0.1f}).AddComponent<Image>();
    GameObject& badge = ui("Badge", nullptr, {0.7f, 0.7f, 0.2f, 0.2f});
    badge.AddComponent<UIButton>();
    ui("Icon", &badge, {0.75f, 0.75f, 0.05f, 0.05f}).AddComponent<Image>();
    engine.Step(1.0f / 60.0f);

    SceneRenderer renderer;
    RecordingBackend screen;  // 1280 x 720
    renderer.Draw(engine, screen, false);
    const struct {
        int x, y;
        const char* button;  // null: nothing
    } cases[] = {
        {300, 108, "Inside"},  // right of the cover
        {200, 108, nullptr},   // under the cover
        {600, 252, "Across"},  // the part inside the panel
        {700, 252, nullptr},   // the part the panel clips away
        {992, 576, "Badge"},   // on the icon
        {1100, 640, "Badge"}, {1279, 10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const UIButton* b = renderer.ButtonAt(c.x, c.y);
        if (!c.button)
            EXPECT_EQ(b, nullptr) << b->gameObject().name();
        else
            EXPECT_TRUE(b && b->gameObject().name() == c.button);
    }
}

}  // namespace
}  // namespace platform::render
