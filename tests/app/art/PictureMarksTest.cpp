/*
 * Checks how named points are read from SVG pictures, and that the weapon pictures carry the
 * points they need. The first test gives the search small pieces of SVG text, the second runs it
 * over the picture of each gun in the catalogue, and the third checks which folder a picture's
 * path leads to. That lookup depends on an environment variable, which the last test changes for
 * the whole process and must put back.
 */
#include "app/art/PictureMarks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        // Empty when the search must find nothing.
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
        // Stops here on a mismatch, so the expected point below is read only when there is one.
        ASSERT_EQ(got.has_value(), k.want.has_value());
        if (got) {
            EXPECT_FLOAT_EQ(got->x, k.want->x);
            EXPECT_FLOAT_EQ(got->y, k.want->y);
        }
    }
    // A file that cannot be opened gives no mark, just like a missing id.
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
            // The list's address tells which kind of gun this is, and with it the id to look for.
            const auto port = PictureMarks::FindInFile(art, list == &c.scifi ? "vent" : "ejector");
            ASSERT_TRUE(muzzle && port);
            EXPECT_GT(muzzle->x, 48.0f);
            EXPECT_LE(muzzle->x, 64.0f);
            // The port must lie more than 16 units behind the muzzle: with the muzzle at 60, it
            // must be below 44.
            EXPECT_LT(port->x, muzzle->x - 16.0f);
            for (const auto* p : {&*muzzle, &*port}) {
                EXPECT_GE(p->x, 0.0f);
                EXPECT_GE(p->y, 0.0f);
                EXPECT_LE(p->y, 32.0f);
            }
        }
}

// The pictures are found file by file where the other data files are: a data folder holding
// one gun's picture gives that gun its own marks, and the rest still come from the source tree.
TEST(PictureMarksTest, APictureIsReadFromTheDataFolderThatHoldsIt) {
    namespace fs = std::filesystem;
    Catalogue c;
    ASSERT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    ASSERT_GE(c.rifles.size(), 2u);
    const std::string own = c.rifles[0].name;
    const std::string other = c.rifles[1].name;
    // The process id keeps test runs that overlap from sharing a folder.
    const fs::path dir =
        fs::temp_directory_path() / ("weaponsim_art_" + std::to_string(::getpid()));
    fs::create_directories(dir / "art" / "weapons");
    // The unnamed stream is closed at the end of this statement, so the picture is fully written
    // before it is read.
    std::ofstream(dir / "art" / "weapons" / (SpriteArt::Slug(own) + ".svg"))
        << R"(<svg><circle id="muzzle" cx="50" cy="7"/></svg>)";
    const char* before = std::getenv("WEAPONSIM_DATA_DIR");
    // Copied because the text getenv points to may not survive the setenv below.
    const std::string saved = before ? before : "";
    ::setenv("WEAPONSIM_DATA_DIR", dir.c_str(), 1);
    // Both paths are worked out while the variable points at the new folder; the files can be read
    // after it is restored.
    const std::string ownPath = SpriteArt::ArtPath(own);
    const std::string otherPath = SpriteArt::ArtPath(other);
    // Restored before any check can end the test early, and unset rather than left empty if it was
    // not there before.
    if (before) {
        ::setenv("WEAPONSIM_DATA_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("WEAPONSIM_DATA_DIR");
    }
    const auto muzzle = PictureMarks::FindInFile(ownPath, "muzzle");
    const auto otherMuzzle = PictureMarks::FindInFile(otherPath, "muzzle");
    // The marks are already in memory, so the folder can go before the checks, and a failed one
    // leaves nothing behind.
    fs::remove_all(dir);

    EXPECT_EQ(fs::path(ownPath), dir / "art" / "weapons" / (SpriteArt::Slug(own) + ".svg"));
    ASSERT_TRUE(muzzle);
    EXPECT_FLOAT_EQ(muzzle->x, 50.0f);
    EXPECT_FLOAT_EQ(muzzle->y, 7.0f);
    EXPECT_EQ(otherPath.rfind(WEAPONSIM_DATA_DIR "/", 0), 0u) << otherPath;
    EXPECT_TRUE(otherMuzzle) << otherPath;
}

}  // namespace
}  // namespace app
