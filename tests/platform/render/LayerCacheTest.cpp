// What does not change is drawn once: a frame's draws go into layers that are drawn again only
// where the draws differ from the last frame's, and the picture is the one drawing every call
// would make. Pictures come from a small screen that rasterises rectangles in premultiplied
// floats, with and without layers.
#include "platform/render/LayerCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UIButton.h"
#include "weapons/GameManager.h"

namespace platform::render {
namespace {

// Every call fills its rectangle (a text its extent, a line and a glow their boxes) in one
// colour; alpha blending lays it over, additive light adds its colour.
class PixelScreen final : public DrawBackend {
  public:
    struct Px {
        float r = 0, g = 0, b = 0, a = 0;  // premultiplied
    };
    PixelScreen(int w, int h, int layers) : w_(w), h_(h), layers_(layers) {
        surfaces_.emplace_back(static_cast<std::size_t>(w * h));
    }

    void OutputSize(int& width, int& height) const override {
        width = w_;
        height = h_;
    }
    float PixelsPerPoint() const override { return 2.0f; }  // a phone's: its own layout
    void Clear(Color c) override {
        for (Px& p : surfaces_[target_]) p = {c.r, c.g, c.b, 1};
    }
    void SetBlend(Blend b) override { blend_ = b; }
    void FillRect(Rect r, Color c) override { Paint(r, c, blend_); }
    void DrawSprite(const Sprite&, Rect dst, Color tint) override {
        Paint(dst, {tint.r * 0.5f, tint.g * 0.7f, tint.b, tint.a}, blend_);
    }
    void DrawSpritePart(const Sprite&, Rect src, Rect dst, Color tint) override {
        Paint(dst, {tint.r * (src.x % 7) / 7.0f, tint.g, tint.b * 0.3f, tint.a}, blend_);
    }
    TextFit MeasureText(const std::string& text, Rect box, int size, int) override {
        const int w = std::min(box.w, static_cast<int>(text.size()) * 3);
        const int h = std::min(box.h, 5);
        return {{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h}, size, false};
    }
    TextFit DrawText(const std::string& text, Rect box, int size, int least, Color c) override {
        const TextFit fit = MeasureText(text, box, size, least);
        Paint(fit.extent, c, blend_);
        return fit;
    }
    void DrawLine(Point a, Point b, float width, Color c) override {
        const int k = static_cast<int>(width / 2);
        Paint({std::min(a.x, b.x) - k, std::min(a.y, b.y) - k, std::abs(b.x - a.x) + 2 * k + 1,
               std::abs(b.y - a.y) + 2 * k + 1},
              c, blend_);
    }
    void FillRoundRect(FRect r, float, Color c) override {
        Paint({static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
               static_cast<int>(r.h)},
              c, blend_);
    }
    void SoftDisc(Vec2 p, float radius, Color c) override {
        const int k = static_cast<int>(radius);
        Paint({static_cast<int>(p.x) - k, static_cast<int>(p.y) - k, 2 * k, 2 * k}, c, Blend::Add);
    }
    void SoftStreak(Vec2 a, Vec2 b, float width, Color c) override {
        Paint(Box(a, b, width), c, Blend::Add);
    }
    void ShadeStreak(Vec2 a, Vec2 b, float width, Color c) override {
        Paint(Box(a, b, width), c, Blend::Alpha);
    }
    void SetClip(const Rect* r) override {
        clipped_ = r != nullptr;
        if (r) clip_ = *r;
    }

    int MaxLayers() const override { return layers_; }
    bool KeepsPicture() const override { return layers_ > 0; }
    void BeginLayer(int index, const Rect* dirty, int count) override {
        begun += count;
        const auto s = static_cast<std::size_t>(index) + 1;
        if (surfaces_.size() <= s) surfaces_.resize(s + 1, Surface(surfaces_[0].size()));
        target_ = s;
        clipped_ = false;
        for (int i = 0; i < count; ++i) ForEach(dirty[i], [&](Px& p) { p = {}; });
    }
    void EndLayer() override { target_ = 0; }
    void DrawLayer(int index, Rect part, bool) override {
        const Surface& layer = surfaces_[static_cast<std::size_t>(index) + 1];
        ForEach(part, [&](Px& p) {
            const Px& l = layer[static_cast<std::size_t>(&p - surfaces_[0].data())];
            p = {l.r + p.r * (1 - l.a), l.g + p.g * (1 - l.a), l.b + p.b * (1 - l.a),
                 l.a + p.a * (1 - l.a)};
        });
    }

    // The largest difference of a channel from another screen's picture.
    float Differs(const PixelScreen& other) const {
        float most = 0;
        for (std::size_t i = 0; i < surfaces_[0].size(); ++i) {
            const Px& a = surfaces_[0][i];
            const Px& b = other.surfaces_[0][i];
            most =
                std::max({most, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        }
        return most;
    }

    int begun = 0;  // patches of layers cleared to be drawn again

  private:
    using Surface = std::vector<Px>;
    static Rect Box(Vec2 a, Vec2 b, float width) {
        const int k = static_cast<int>(width / 2);
        return {static_cast<int>(std::min(a.x, b.x)) - k, static_cast<int>(std::min(a.y, b.y)) - k,
                static_cast<int>(std::fabs(b.x - a.x)) + 2 * k,
                static_cast<int>(std::fabs(b.y - a.y)) + 2 * k};
    }
    template <typename F>
    void ForEach(Rect r, F f) {
        r = Intersect(r, {0, 0, w_, h_});
        if (clipped_) r = Intersect(r, clip_);
        Surface& s = surfaces_[target_];
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) f(s[static_cast<std::size_t>(y * w_ + x)]);
    }
    void Paint(Rect r, Color c, Blend blend) {
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        ForEach(r, [&](Px& p) {
            if (blend == Blend::Add) {
                p = {p.r + c.r * a, p.g + c.g * a, p.b + c.b * a, p.a};
            } else {
                p = {c.r * a + p.r * (1 - a), c.g * a + p.g * (1 - a), c.b * a + p.b * (1 - a),
                     a + p.a * (1 - a)};
            }
        });
    }

    int w_, h_, layers_;
    std::vector<Surface> surfaces_;
    std::size_t target_ = 0;
    Blend blend_ = Blend::Alpha;
    bool clipped_ = false;
    Rect clip_;
};

constexpr float kSame = 1e-4f;

// A few sources drawn by hand: a backdrop with a mote of dust, a panel with a label, a glow,
// a counter. Light may be added in the first layer only while it is opaque: a screen cleared
// first.
struct Frame {
    bool cleared = false;
    float dustX = 20;
    Color counter{1, 1, 1, 1};
    int counterX = 40;
    Color flash{1, 1, 1, 0};  // a source drawn over the whole screen, fading
    bool glow = true;
};

void DrawFrame(DrawList& list, const Frame& f) {
    static const char backdrop = 0, dust = 0, panel = 0, glow = 0, counter = 0, flash = 0;
    if (f.cleared) list.Clear({0.1f, 0.1f, 0.15f, 1});
    list.BeginSource(&backdrop);
    list.FillRect({0, 0, 64, 40}, {0.3f, 0.5f, 0.2f, 0.9f});
    list.BeginSource(&dust);
    list.SoftDisc({f.dustX, 30}, 2, {1, 1, 0.9f, 0.5f});
    list.BeginSource(&panel);
    list.FillRoundRect({8, 8, 30, 14}, 4, {0, 0, 0, 0.5f});
    const Rect clip{10, 10, 20, 8};
    list.SetClip(&clip);
    list.DrawText("Kestrel", {8, 8, 30, 14}, 10, 8, {1, 1, 0.5f, 1});
    list.SetClip(nullptr);
    list.BeginSource(&glow);
    if (f.glow) list.SoftDisc({30, 20}, 6, {1, 0.8f, 0.3f, 0.7f});
    list.BeginSource(&counter);
    list.FillRect({f.counterX, 30, 10, 6}, f.counter);
    list.BeginSource(&flash);
    list.FillRect({0, 0, 64, 40}, f.flash);
}

class LayerCacheTest : public ::testing::Test {
  protected:
    // Draws the frame through the cache and straight, and says whether both look the same.
    void Present(const Frame& f) {
        cached_.begun = 0;
        list_.Begin(cached_);
        DrawFrame(list_, f);
        cache_.Present(list_, cached_);
        list_.Begin(plain_);
        DrawFrame(list_, f);
        DrawList::ReplayState state;
        for (const DrawCommand& c : list_.commands())
            list_.Replay(c, list_.TextOf(c), plain_, nullptr, state);
        ASSERT_LT(cached_.Differs(plain_), kSame);
    }

    // New sources are drawn directly until they have kept still for a while.
    void Settle(const Frame& f) {
        for (int i = 0; i < LayerCache::kSettleFrames + 2; ++i) Present(f);
    }

    PixelScreen cached_{64, 40, 4};
    PixelScreen plain_{64, 40, 0};
    DrawList list_;
    LayerCache cache_;
};

TEST_F(LayerCacheTest, LayersAreDrawnAgainOnlyWhereTheirDrawsChanged) {
    Frame f;
    Settle(f);
    for (int i = 0; i < 3; ++i) {
        Present(f);
        EXPECT_EQ(cached_.begun, 0) << "nothing changed, nothing is drawn again";
        EXPECT_EQ(cache_.lastFrame().direct, 2) << "the dust and the glow are added every frame";
    }
    // The counter changes: only where it was and where it is now is drawn again.
    f.counter = {1, 0.2f, 0.2f, 1};
    f.counterX = 44;
    Present(f);
    EXPECT_EQ(cached_.begun, 1);
    EXPECT_EQ(cache_.lastFrame().redrawnArea, 14 * 6);
    Present(f);
    EXPECT_EQ(cached_.begun, 0);
    // A glow that goes and comes back leaves the layers on either side of it as they were.
    f.glow = false;
    Present(f);
    EXPECT_EQ(cached_.begun, 0);
    f.glow = true;
    Present(f);
    EXPECT_EQ(cached_.begun, 0);
}

TEST_F(LayerCacheTest, LightInAnOpaqueFirstLayerIsDrawnAgainOnlyWhereItMoved) {
    Frame f;
    f.cleared = true;
    Settle(f);
    Present(f);
    EXPECT_EQ(cached_.begun, 0);
    EXPECT_EQ(cache_.lastFrame().direct, 0) << "everything is in the one opaque layer";
    // The mote moves: where it was and where it is, two patches of 6 x 6 pixels.
    f.dustX = 30;
    Present(f);
    EXPECT_EQ(cached_.begun, 2);
    EXPECT_EQ(cache_.lastFrame().redrawnArea, 2 * 6 * 6);
}

// The screen keeps its picture (a canvas): only where draws changed is it drawn again, and
// sources drawn in another order, or a list that does not begin with the screen filled, have
// it drawn whole.
TEST_F(LayerCacheTest, AKeptPictureIsDrawnAgainOnlyWhereDrawsChanged) {
    Frame f;
    f.cleared = true;
    f.flash = {1, 1, 1, 0.2f};
    Settle(f);
    Present(f);
    EXPECT_EQ(cache_.lastFrame().composedArea, 0);
    f.dustX = 30;
    Present(f);
    EXPECT_EQ(cache_.lastFrame().composedArea, 2 * 6 * 6) << "where the mote was and is";
    // A flash over everything changes every pixel.
    f.flash.a = 0.3f;
    Present(f);
    EXPECT_EQ(cache_.lastFrame().composedArea, 64 * 40);
    Settle(f);

    auto draw = [&](bool swapped, bool cleared) {
        static const char first = 0, second = 0;
        list_.Begin(cached_);
        if (cleared) list_.Clear({0.1f, 0.1f, 0.15f, 1});
        auto red = [&] {
            list_.BeginSource(&first);
            list_.FillRect({0, 0, 40, 40}, {1, 0, 0, 0.5f});
        };
        auto blue = [&] {
            list_.BeginSource(&second);
            list_.FillRect({20, 0, 40, 40}, {0, 0, 1, 0.5f});
        };
        if (swapped) {
            blue();
            red();
        } else {
            red();
            blue();
        }
        cache_.Present(list_, cached_);
    };
    draw(false, true);
    draw(false, true);
    EXPECT_EQ(cache_.lastFrame().composedArea, 0);
    draw(true, true);
    EXPECT_EQ(cache_.lastFrame().composedArea, 64 * 40) << "the same draws in another order";
    draw(true, false);
    draw(true, false);
    EXPECT_EQ(cache_.lastFrame().composedArea, 64 * 40) << "what was on the screen shows through";
}

TEST_F(LayerCacheTest, AFlashOverTheScreenIsDrawnDirectlyWhileItChangesThenKeptAgain) {
    Frame f;
    Settle(f);
    // While it fades it is drawn on the screen and the layers under it stay as they are.
    int redrawn = 0;
    for (int i = 10; i >= 6; --i) {
        f.flash.a = 0.05f * i;
        Present(f);
        redrawn += cached_.begun;
        EXPECT_EQ(cache_.lastFrame().direct, 3);
    }
    EXPECT_EQ(redrawn, 0);
    // Once it has stayed the same for a while it goes into a layer, once.
    redrawn = 0;
    for (int i = 0; i < LayerCache::kSettleFrames + 2; ++i) {
        Present(f);
        redrawn += cached_.begun;
    }
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(cache_.lastFrame().direct, 2);
}

TEST_F(LayerCacheTest, LostLayersAreDrawnWhole) {
    Frame f;
    Settle(f);
    ASSERT_EQ(cached_.begun, 0);
    cache_.Invalidate();
    Present(f);
    EXPECT_EQ(cache_.lastFrame().redrawnArea, cache_.lastFrame().layers * 64 * 40);
}

// The real scene: the dojo idle, firing, hovered and with the settings sliding in, drawn with
// layers and without, frame by frame.
TEST(LayerCacheSceneTest, TheSceneLooksTheSameWithLayersAndIdleFramesDrawLittleAgain) {
    GameManager::selectedFireMode = FireMode::Auto;
    GameManager::selectedWeaponStyle = WeaponStyle::Rifle;
    Engine engine;
    ASSERT_TRUE(app::RegisterApp(engine));
    ASSERT_TRUE(engine.LoadSceneNow(app::kMainScene));
    SceneRenderer layered, plain;
    PixelScreen cached(320, 180, 4), direct(320, 180, 0);
    long long redrawn = 0, composed = 0;
    auto frames = [&](int n) {
        redrawn = composed = 0;
        for (int i = 0; i < n; ++i) {
            engine.Step(1.0f / 60.0f);
            layered.Draw(engine, cached, false);
            plain.Draw(engine, direct, false);
            redrawn += layered.layerFrame().redrawnArea;
            composed += layered.layerFrame().composedArea;
            ASSERT_LT(cached.Differs(direct), kSame) << "frame " << engine.time().frameCount;
        }
    };
    auto click = [&](const char* name) {
        GameObject* o = engine.FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<UIButton>()->Click();
    };
    frames(2);
    click("StyleRifle");
    frames(30);
    click("WeaponButton(Clone)");
    frames(150);
    frames(60);
    // Only where the dust floats.
    EXPECT_LT(redrawn, 60 * 320 * 180 / 10) << "the idle dojo draws its layers again";
    EXPECT_LT(composed, 60 * 320 * 180 / 10) << "the idle dojo draws its screen again";
    EXPECT_GT(layered.layerFrame().layers, 0);

    engine.input().QueueButton("Shoot", true);
    frames(60);
    engine.input().QueueButton("Shoot", false);
    frames(60);
    click("Settings");
    frames(30);
    engine.input().QueueBackKey();
    frames(30);
}

}  // namespace
}  // namespace platform::render
