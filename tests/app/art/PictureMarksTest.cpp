#include "app/art/PictureMarks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/art/SpriteArt.h"
#include "app/data/CatalogueLoader.h"

namespace app {
namespace {

TEST(PictureMarksTest, AMarkIsTheCentreOfTheElementWithThatId) {
    struct Case {
        const char* what;
        const char* svg;
        std::optional<PictureMarks::Point> want;
    };
    const Case cases[] = {
        {"a mark", R"(<svg><circle id="muzzle" cx="63" cy="12.5" r="0"/></svg>)", {{63, 12.5f}}},
        {"attributes in any order, after other elements",
         R"(<svg><rect id="body" x="1"/><circle r="0" cy="4"
            cx="-2.25" id="muzzle"/></svg>)",
         {{-2.25f, 4}}},
        {"a longer id is another mark", R"(<circle id="muzzle-glow" cx="1" cy="2"/>)", {}},
        {"an attribute ending in id is not the id",
         R"(<circle data-id="muzzle" cx="1" cy="2"/>)",
         {}},
        {"no such id", R"(<svg><circle id="vent" cx="1" cy="2"/></svg>)", {}},
        {"no centre", R"(<circle id="muzzle" cx="1"/>)", {}},
        {"a centre that is not a number", R"(<circle id="muzzle" cx="1" cy="2px"/>)", {}},
        {"an unclosed tag", R"(<circle id="muzzle" cx="1" cy="2")", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::optional<PictureMarks::Point> got = PictureMarks::Find(k.svg, "muzzle");
        ASSERT_EQ(got.has_value(), k.want.has_value());
        if (got) {
            EXPECT_FLOAT_EQ(got->x, k.want->x);
            EXPECT_FLOAT_EQ(got->y, k.want->y);
        }
    }
    EXPECT_FALSE(PictureMarks::FindInFile("/nonexistent/picture.svg", "muzzle"));
}

// Every gun's picture says where its shot leaves the barrel, at the front of its 64x32 frame,
// and where its case comes out (a sci-fi gun's vent), behind the muzzle.
TEST(PictureMarksTest, EveryGunPictureMarksItsMuzzleAndItsPort) {
    Catalogue c;
    ASSERT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    for (const auto* list : {&c.rifles, &c.scifi})
        for (const auto& g : *list) {
            SCOPED_TRACE(g.name);
            const std::string art = SpriteArt::ArtPath(g.name);
            const auto muzzle = PictureMarks::FindInFile(art, "muzzle");
            const auto port = PictureMarks::FindInFile(art, list == &c.scifi ? "vent" : "ejector");
            ASSERT_TRUE(muzzle && port);
            EXPECT_GT(muzzle->x, 48.0f);
            EXPECT_LE(muzzle->x, 64.0f);
            EXPECT_LT(port->x, muzzle->x - 16.0f);
            for (const auto* p : {&*muzzle, &*port}) {
                EXPECT_GE(p->x, 0.0f);
                EXPECT_GE(p->y, 0.0f);
                EXPECT_LE(p->y, 32.0f);
            }
        }
}

}  // namespace
}  // namespace app
