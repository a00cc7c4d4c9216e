// Plays tests/player/session.sim through the real desktop player under a virtual display and
// looks at its screenshots where a fault in drawing would show. Skipped when xvfb-run is not
// installed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/art/PictureMarks.h"
#include "app/art/SpriteArt.h"
#include "app/data/CatalogueLoader.h"
#include "platform/core/JsonValue.h"
#include "platform/sdl/VectorArt.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

class Picture {
  public:
    bool Load(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) return false;
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(raw);
        if (!rgb) return false;
        w_ = rgb->w;
        h_ = rgb->h;
        pixels_.resize(static_cast<std::size_t>(w_ * h_ * 3));
        for (int y = 0; y < h_; ++y)
            std::memcpy(&pixels_[static_cast<std::size_t>(y * w_ * 3)],
                        static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch,
                        static_cast<std::size_t>(w_ * 3));
        SDL_FreeSurface(rgb);
        return true;
    }
    Rgb At(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>((y * w_ + x) * 3);
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    double MeanLuma() const {
        double sum = 0;
        for (int y = 0; y < h_; y += 2)
            for (int x = 0; x < w_; x += 2) sum += At(x, y).luma();
        return sum / ((h_ / 2) * (w_ / 2));
    }
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    int w_ = 0, h_ = 0;
    std::vector<Uint8> pixels_;
};

struct LabelBox {
    std::string object, text;
    SDL_Rect frame{}, extent{};
    int px = 0;
    bool cut = false;
};

SDL_Rect RectOf(const platform::JsonValue& v) {
    const auto& n = v.items();
    return {static_cast<int>(n[0].number()), static_cast<int>(n[1].number()),
            static_cast<int>(n[2].number()), static_cast<int>(n[3].number())};
}

std::vector<LabelBox> LoadLabels(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    platform::JsonValue doc;
    platform::JsonValue::ParseError error;
    std::vector<LabelBox> out;
    EXPECT_TRUE(platform::JsonValue::Parse(text.str(), doc, error))
        << path << ": " << error.message;
    for (const platform::JsonValue& item : doc.items())
        out.push_back({item.Find("object")->string(), item.Find("text")->string(),
                       RectOf(*item.Find("frame")), RectOf(*item.Find("extent")),
                       static_cast<int>(item.Find("px")->number()), item.Find("cut")->boolean()});
    return out;
}

const LabelBox* Find(const std::vector<LabelBox>& labels, const std::string& object) {
    for (const LabelBox& l : labels)
        if (l.object == object) return &l;
    return nullptr;
}

// A label that reads: at least `floor` px, not cut, and drawn inside its frame.
void ExpectReadableInsideFrame(const LabelBox& l, int floor) {
    EXPECT_GE(l.px, floor);
    EXPECT_FALSE(l.cut);
    EXPECT_GE(l.extent.x, l.frame.x);
    EXPECT_GE(l.extent.y, l.frame.y);
    EXPECT_LE(l.extent.x + l.extent.w, l.frame.x + l.frame.w);
    EXPECT_LE(l.extent.y + l.extent.h, l.frame.y + l.frame.h);
}

const char* const kShots[] = {"style_choice", "weapon_list",     "rifle_ready",
                              "rifle_flash",  "rifle_firing",    "settings",
                              "saber_idle",   "saber_activated", "paused"};
// The loading screen from the first frames, checked with the shots at every size.
constexpr const char* kStarting = "starting";
// The session again in a window of another size and shape: two portrait ones of one shape.
const char* const kOtherSizes[] = {"1920x1080", "800x600", "540x960", "450x800"};
// The same app in Thai (thai.sim beside the session), also in a window the size of a phone on
// its side.
const char* const kThaiShots[] = {"thai_styles",   "thai_list",  "thai_dojo",
                                  "thai_settings", "thai_toast", "thai_info"};
constexpr const char* kThaiCompact = "844x390";

class PlayerScreenshotTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            skip_ = "xvfb-run is not installed";
            return;
        }
        dir_ = fs::path(WEAPONSIM_PLAYER_SHOTS_DIR);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        fs::path shots = dir_;
        auto play = [&shots](const std::string& options, const fs::path& script, const char* log) {
            const std::string command =
                // Settings of its own: the sessions' switches stay out of the user's.
                "XDG_CONFIG_HOME='" + (dir_ / "config").string() +
                "' SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
                "1920x1080x24' '" WEAPONSIM_EXE "' play " +
                options + " --script '" + script.string() + "' --shots '" + shots.string() +
                "' > '" + (dir_ / log).string() + "' 2>&1";
            const int status = std::system(command.c_str());
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        const fs::path session = WEAPONSIM_PLAYER_SESSION;
        // The session as a player sees it; the Thai one with the developer layer and the
        // frame times on.
        exit_ = play("--lang en", session, "player.log");
        if (exit_ == 0)
            exit_ =
                play("--lang th --debug --stats", session.parent_path() / "thai.sim", "thai.log");
        IMG_Init(IMG_INIT_PNG);
        if (exit_ == 0) {
            shots = dir_ / (std::string("th-") + kThaiCompact);
            fs::create_directories(shots);
            exit_ = play(std::string("--lang th --size ") + kThaiCompact,
                         session.parent_path() / "thai.sim", "thai-compact.log");
            for (const char* name : kThaiShots) {
                auto& shot = sized_[shots.filename().string()][name];
                shot.loaded = shot.picture.Load((shots / (std::string(name) + ".png")).string());
                if (shot.loaded)
                    shot.labels = LoadLabels((shots / (std::string(name) + ".json")).string());
            }
        }
        // The same session in other windows, each into a folder of its own.
        for (const char* size : kOtherSizes) {
            if (exit_ != 0) break;
            shots = dir_ / size;
            fs::create_directories(shots);
            exit_ = play(std::string("--lang en --size ") + size, session, "sizes.log");
            std::vector<const char*> names(std::begin(kShots), std::end(kShots));
            names.push_back(kStarting);
            for (const char* name : names) {
                auto& shot = sized_[size][name];
                shot.loaded = shot.picture.Load((shots / (std::string(name) + ".png")).string());
                if (shot.loaded)
                    shot.labels = LoadLabels((shots / (std::string(name) + ".json")).string());
            }
        }
        std::vector<const char*> all(std::begin(kShots), std::end(kShots));
        all.insert(all.end(), std::begin(kThaiShots), std::end(kThaiShots));
        all.push_back(kStarting);
        for (const char* name : all) {
            auto& shot = shots_[name];
            shot.loaded = shot.picture.Load((dir_ / (std::string(name) + ".png")).string());
            if (shot.loaded)
                shot.labels = LoadLabels((dir_ / (std::string(name) + ".json")).string());
        }
    }
    static void TearDownTestSuite() { IMG_Quit(); }

    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_EQ(exit_, 0) << "see player.log and thai.log in " << dir_.string();
        for (const char* name : kShots) ASSERT_TRUE(shots_[name].loaded) << name;
        for (const char* name : kThaiShots) ASSERT_TRUE(shots_[name].loaded) << name;
    }

    struct Shot {
        bool loaded = false;
        Picture picture;
        std::vector<LabelBox> labels;
    };
    static const Shot& Get(const char* name) { return shots_[name]; }
    static const Shot& Get(const char* size, const char* name) { return sized_[size][name]; }

    static inline std::string skip_;
    static inline fs::path dir_;
    static inline int exit_ = -1;
    static inline std::map<std::string, Shot> shots_;
    static inline std::map<std::string, std::map<std::string, Shot>> sized_;
};

TEST_F(PlayerScreenshotTest, AScriptedRunPrintsItsFrameTimesWithStats) {
    std::ifstream in(dir_ / "thai.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("frame times: frames "), std::string::npos) << log;
}

TEST_F(PlayerScreenshotTest, EveryLabelFitsItsFrameAtAReadableSize) {
    std::vector<const char*> names(std::begin(kShots), std::end(kShots));
    names.push_back(kStarting);
    for (const char* name : names)
        for (const LabelBox& l : Get(name).labels) {
            SCOPED_TRACE(std::string(name) + ": " + l.object + " '" + l.text + "'");
            ExpectReadableInsideFrame(l, 16);
        }
}

// The UI scales by one factor in both directions: every control keeps its proportions at
// every window size of a shape, landscape ones as at 1280x720 and portrait ones as at
// 540x960.
TEST_F(PlayerScreenshotTest, TheUiScalesUniformlyWithTheWindow) {
    for (const char* size : kOtherSizes)
        for (const char* name : kShots) {
            if (std::string(size) == "540x960") continue;
            ASSERT_TRUE(Get(size, name).loaded) << size << " " << name;
            const bool portrait = std::string(size) == "450x800";
            const auto& reference = portrait ? Get("540x960", name).labels : Get(name).labels;
            const int wide = portrait ? 535 : 1270, tall = portrait ? 950 : 710;
            for (const LabelBox& l : Get(size, name).labels) {
                const LabelBox* ref = Find(reference, l.object);
                // Whole-screen spans (shades, the pause sign) stretch to the edges by design.
                if (!ref || ref->frame.h < 20 || ref->frame.w >= wide || ref->frame.h >= tall)
                    continue;
                SCOPED_TRACE(std::string(size) + " " + name + ": " + l.object);
                const double was = static_cast<double>(ref->frame.w) / ref->frame.h;
                const double now = static_cast<double>(l.frame.w) / l.frame.h;
                EXPECT_NEAR(now / was, 1.0, 0.08);
            }
        }
}

// At every window size, in either layout, a label shrinks to fit its frame, never below a
// size that reads, and none is cut.
TEST_F(PlayerScreenshotTest, EveryLabelStaysInsideItsFrameAtEveryWindowSize) {
    const struct {
        const char* size;
        int floor;
    } sizes[] = {{"1920x1080", 16}, {"800x600", 10}, {"540x960", 16}, {"450x800", 16}};
    std::vector<const char*> names(std::begin(kShots), std::end(kShots));
    names.push_back(kStarting);
    for (const auto& s : sizes)
        for (const char* name : names)
            for (const LabelBox& l : Get(s.size, name).labels) {
                SCOPED_TRACE(std::string(s.size) + " " + name + ": " + l.object + " '" + l.text +
                             "'");
                ExpectReadableInsideFrame(l, s.floor);
            }
}

TEST_F(PlayerScreenshotTest, TheDeveloperLayerShowsOnlyWhenAskedFor) {
    // A player meets no key hints, frame-rate meters or debug overlay...
    for (const char* name : kShots)
        for (const char* object : {"(controls)", "FPS", "AvgFPS", "DebugFPS", "DebugBacker"})
            EXPECT_EQ(Find(Get(name).labels, object), nullptr) << name << ": " << object;
    // ...and with --debug the hint names the fire button as it is labelled.
    const auto& dojo = Get("thai_dojo").labels;
    const LabelBox* hint = Find(dojo, "(controls)");
    const LabelBox* fire = Find(dojo, "ShootButton");
    ASSERT_TRUE(hint && fire);
    EXPECT_EQ(hint->text.rfind("Space: " + fire->text + " ", 0), 0u) << hint->text;
    for (const char* object : {"FPS", "DebugFPS", "DebugBacker"})
        EXPECT_NE(Find(dojo, object), nullptr) << object;
}

TEST_F(PlayerScreenshotTest, TheShotFlashesAndTheCounterRedraws) {
    const Shot& before = Get("rifle_ready");
    const Shot& flash = Get("rifle_flash");
    // The muzzle flash lights up a patch of the frame, and the frame as a whole.
    EXPECT_GT(flash.picture.MeanLuma(), before.picture.MeanLuma() + 0.5)
        << "the flash frame is not brighter than the one before";
    int lighter = 0;
    for (int y = 0; y < flash.picture.height(); ++y)
        for (int x = 0; x < flash.picture.width(); ++x)
            lighter += flash.picture.At(x, y).luma() - before.picture.At(x, y).luma() > 80;
    EXPECT_GT(lighter, 300) << "no bright flash anywhere";

    const LabelBox* was = Find(before.labels, "BulletInfo");
    const LabelBox* now = Find(flash.labels, "BulletInfo");
    ASSERT_TRUE(was && now);
    EXPECT_EQ(was->text, "x30");
    EXPECT_EQ(now->text, "x29");
    // The counter's pixels show text, and not the text they showed before.
    int lit = 0, changed = 0;
    const SDL_Rect e = now->extent;
    for (int y = e.y; y < e.y + e.h; ++y)
        for (int x = e.x; x < e.x + e.w; ++x) {
            const Rgb a = flash.picture.At(x, y), b = before.picture.At(x, y);
            lit += a.luma() > 200;
            changed += std::abs(a.luma() - b.luma()) > 80;
        }
    EXPECT_GT(lit, e.w * e.h / 12);
    EXPECT_GT(changed, 10);
}

TEST_F(PlayerScreenshotTest, TheActivatedBladeGlowsInItsColourAndWidth) {
    const Picture& idle = Get("saber_idle").picture;
    const Picture& on = Get("saber_activated").picture;
    // A row across the upper blade, clear of the sparks and the aura near the hilt.
    const int y = on.height() * 31 / 100;
    const int from = on.width() * 35 / 100, to = on.width() * 70 / 100;
    int core = 0, glowFirst = -1, glowLast = -1;
    long addedR = 0, addedG = 0, addedB = 0;
    for (int x = from; x < to; ++x) {
        const Rgb a = on.At(x, y), b = idle.At(x, y);
        if (a.r > 235 && a.g > 235 && a.b > 235 && b.luma() < 200) ++core;
        const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
        if (dr + dg + db > 45) {
            if (glowFirst < 0) glowFirst = x;
            glowLast = x;
            addedR += dr;
            addedG += dg;
            addedB += db;
        }
    }
    EXPECT_GE(core, 3) << "no white-hot core";
    const int glow = glowLast - glowFirst + 1;
    EXPECT_GE(glow, 6 * core) << "the glow is no wider than the core";
    EXPECT_LE(glow, on.width() / 5) << "the glow spreads over the scene";
    // Vanta Blade is violet: the light it adds is more blue and red than green.
    EXPECT_GT(addedB, addedG * 5 / 4);
    EXPECT_GT(addedR, addedG);
}

TEST_F(PlayerScreenshotTest, TheFireButtonLooksPressedWhileFireIsHeld) {
    // The script holds "Shoot" as a key would: the on-screen button shows it all the same.
    const struct {
        const char *released, *held;
    } pairs[] = {{"rifle_ready", "rifle_firing"}, {"saber_idle", "saber_activated"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.held);
        const LabelBox* button = Find(Get(p.held).labels, "ShootButton");
        ASSERT_NE(button, nullptr);
        auto luma = [&](const Picture& pic) {
            long sum = 0;
            const SDL_Rect f = button->frame;
            for (int y = f.y + 8; y < f.y + 24; ++y)
                for (int x = f.x + 8; x < f.x + f.w - 8; ++x) sum += pic.At(x, y).luma();
            return static_cast<double>(sum) / (16 * (f.w - 16));
        };
        EXPECT_LT(luma(Get(p.held).picture), luma(Get(p.released).picture) - 3);
    }
}

TEST_F(PlayerScreenshotTest, AnAppSentToTheBackgroundIsShownPaused) {
    const LabelBox* sign = Find(Get("paused").labels, "(paused)");
    ASSERT_NE(sign, nullptr) << "a scripted pause left the window looking live";
    EXPECT_EQ(sign->text, "Paused");
    EXPECT_LT(Get("paused").picture.MeanLuma(), Get("saber_activated").picture.MeanLuma());
    for (const char* name : kShots) {
        const bool live = std::string(name) != "paused";
        EXPECT_FALSE(live && Find(Get(name).labels, "(paused)")) << name;
    }
    // Nor at the start: no permission dialog sends a window to the background.
    std::vector<const Shot*> starts{&Get(kStarting)};
    for (const char* size : kOtherSizes) starts.push_back(&Get(size, kStarting));
    for (const Shot* start : starts) {
        ASSERT_TRUE(start->loaded);
        EXPECT_NE(Find(start->labels, "Title"), nullptr) << "not the loading screen";
        EXPECT_NE(Find(start->labels, "LoadingText"), nullptr);
        EXPECT_EQ(Find(start->labels, "(paused)"), nullptr);
    }
}

TEST_F(PlayerScreenshotTest, TheFirstViewOffersTheStylesAndTheRankIsExplained) {
    for (const char* style : {"StyleRifle", "StyleSaber", "StyleScifi"})
        EXPECT_NE(Find(Get("style_choice").labels, style), nullptr) << style;
    const auto& list = Get("weapon_list").labels;
    EXPECT_NE(Find(list, "RankLegend"), nullptr);
    const LabelBox* name = Find(list, "Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Kestrel AR");
}

// In Thai the app's own labels speak Thai and still fit their frames at a readable size.
TEST_F(PlayerScreenshotTest, InThaiTheLabelsSpeakThaiAndFitTheirFrames) {
    const struct {
        const char *shot, *object, *text;
    } thai[] = {{"thai_list", "RankLegend", "ระดับ: A < S < SS"},
                {"thai_dojo", "Effect2", "หิ่งห้อย"},
                {"thai_dojo", "Settings", "ตั้งค่า"},
                {"thai_settings", "MusicToggle", "เพลง"}};
    for (const auto& t : thai) {
        SCOPED_TRACE(std::string(t.shot) + ": " + t.object);
        const LabelBox* l = Find(Get(t.shot).labels, t.object);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text, t.text);
    }
    const std::string compact = std::string("th-") + kThaiCompact;
    for (const char* name : kThaiShots)
        for (const Shot* shot : {&Get(name), &Get(compact.c_str(), name)}) {
            ASSERT_TRUE(shot->loaded) << name;
            for (const LabelBox& l : shot->labels) {
                SCOPED_TRACE(std::string(shot == &Get(name) ? "" : compact + " ") + name + ": " +
                             l.object + " '" + l.text + "'");
                ExpectReadableInsideFrame(l, 16);
            }
        }
}

// Every catalogue weapon has a picture of its own, as the player rasterises it: no two guns
// share a silhouette, and no two sabers a hilt (their blades are light, alike by design).
TEST_F(PlayerScreenshotTest, NoTwoCatalogueWeaponsDrawTheSameSilhouette) {
    std::string why;
    if (!platform::sdl::VectorArt::Available(&why)) GTEST_SKIP() << why;
    std::ifstream in(WEAPONSIM_CATALOGUE);
    std::stringstream text;
    text << in.rdbuf();
    platform::JsonValue doc;
    platform::JsonValue::ParseError error;
    ASSERT_TRUE(platform::JsonValue::Parse(text.str(), doc, error)) << error.message;

    using Mask = std::vector<bool>;
    auto mask = [&](const std::string& name, int w, int h, const float* view) {
        std::vector<std::uint32_t> px;
        const std::string path = app::SpriteArt::ArtPath(name);
        EXPECT_TRUE(platform::sdl::VectorArt::RasteriseFile(path, w, h, px, why, view)) << why;
        Mask m(px.size());
        int solid = 0;
        for (std::size_t i = 0; i < px.size(); ++i) solid += (m[i] = (px[i] & 0xFF) > 128);
        EXPECT_GT(solid, w * h / 20) << name << " draws next to nothing";
        return m;
    };
    // Overlap over union: 1 for the same silhouette.
    auto likeness = [](const Mask& a, const Mask& b) {
        int both = 0, either = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either ? static_cast<double>(both) / either : 1.0;
    };
    auto distinct = [&](const std::vector<std::pair<std::string, Mask>>& kind) {
        for (std::size_t i = 0; i < kind.size(); ++i)
            for (std::size_t j = i + 1; j < kind.size(); ++j)
                EXPECT_LT(likeness(kind[i].second, kind[j].second), 0.8)
                    << kind[i].first << " and " << kind[j].first << " look alike";
    };
    std::vector<std::pair<std::string, Mask>> guns, hilts;
    for (const char* family : {"rifles", "scifi"})
        for (const platform::JsonValue& w : doc.Find(family)->items()) {
            const std::string name = w.Find("name")->string();
            guns.emplace_back(name, mask(name, 128, 64, nullptr));
        }
    for (const platform::JsonValue& w : doc.Find("sabers")->items()) {
        const std::string name = w.Find("name")->string();
        mask(name, 64, 128, nullptr);
        hilts.emplace_back(name, mask(name, 48, 112, app::SpriteArt::kHiltView));
    }
    EXPECT_EQ(guns.size(), 11u);
    EXPECT_EQ(hilts.size(), 4u);
    distinct(guns);
    distinct(hilts);
}

// The marks a gun's picture makes for its effects lie on what it draws: the muzzle at the end of
// the barrel (the picture solid just behind it, empty just ahead), the case's port or the
// vent on the body.
TEST_F(PlayerScreenshotTest, EveryGunsMuzzleMarkIsAtTheEndOfItsBarrel) {
    std::string why;
    if (!platform::sdl::VectorArt::Available(&why)) GTEST_SKIP() << why;
    app::Catalogue c;
    ASSERT_TRUE(app::CatalogueLoader::LoadFile(WEAPONSIM_CATALOGUE, c));
    constexpr int kPerUnit = 10;
    for (const auto* list : {&c.rifles, &c.scifi})
        for (const auto& g : *list) {
            SCOPED_TRACE(g.name);
            const std::string art = app::SpriteArt::ArtPath(g.name);
            std::vector<std::uint32_t> px;
            ASSERT_TRUE(
                platform::sdl::VectorArt::RasteriseFile(art, 64 * kPerUnit, 32 * kPerUnit, px, why))
                << why;
            auto solid = [&](float x, float y) {
                const int i = static_cast<int>(x * kPerUnit), j = static_cast<int>(y * kPerUnit);
                if (i < 0 || j < 0 || i >= 64 * kPerUnit || j >= 32 * kPerUnit) return false;
                return (px[static_cast<std::size_t>(j * 64 * kPerUnit + i)] & 0xFF) > 128;
            };
            const auto muzzle = app::PictureMarks::FindInFile(art, "muzzle");
            const auto port =
                app::PictureMarks::FindInFile(art, list == &c.scifi ? "vent" : "ejector");
            ASSERT_TRUE(muzzle && port);
            EXPECT_TRUE(solid(muzzle->x - 0.6f, muzzle->y)) << "the barrel ends before the mark";
            EXPECT_FALSE(solid(muzzle->x + 0.6f, muzzle->y)) << "the barrel goes on past the mark";
            EXPECT_TRUE(solid(port->x, port->y + 0.5f)) << "the port is off the body";
        }
}

}  // namespace
