/*
 * Compares the pictures that SpriteArt::AddAll registers with those its drawing calls return
 * directly. The directly drawn sprites are gathered first, and each one's name is then used to
 * find its registered twin. Size, density and border must match before any drawing happens, and
 * the pixels after it.
 */
#include "app/art/SpriteArt.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/data/CatalogueLoader.h"
#include "platform/core/Resources.h"

namespace app {
namespace {

using platform::Sprite;

// The registered pictures start undrawn and, once read, equal what the drawing calls make:
// same size, density, border and pixels.
TEST(SpriteArtTest, RegisteredPicturesAreDrawnOnFirstReadAsTheyWouldBeAtOnce) {
    Catalogue c;
    ASSERT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    platform::Resources r;
    SpriteArt::AddAll(c, r);

    // The lookup goes by name, so the order of this list doesn't matter.
    std::vector<Sprite> expected;
    for (const auto& g : c.rifles)
        expected.push_back(SpriteArt::GunIcon(g.name, g.iconColor, Catalogue::Family::Rifle));
    for (const auto& g : c.scifi)
        expected.push_back(SpriteArt::GunIcon(g.name, g.iconColor, Catalogue::Family::Scifi));
    for (const auto& s : c.sabers)
        expected.push_back(
            SpriteArt::SaberIcon(s.name, s.iconColor, static_cast<int>(s.blades.size())));
    for (int i = 0; i < SpriteArt::kBackdropCount; ++i) expected.push_back(SpriteArt::Backdrop(i));
    expected.push_back(SpriteArt::Panel());
    expected.push_back(SpriteArt::Hilt());

    for (const Sprite& want : expected) {
        SCOPED_TRACE(want.name);
        const Sprite* got = r.Get<Sprite>(want.name);
        ASSERT_NE(got, nullptr);
        // This has to run before Pixels() below, because that call does the drawing and fills the
        // pixel list.
        EXPECT_TRUE(got->pixels.empty());  // nothing drawn until asked
        EXPECT_EQ(got->width, want.width);
        EXPECT_EQ(got->height, want.height);
        EXPECT_EQ(got->density, want.density);
        EXPECT_EQ(got->border, want.border);
        EXPECT_EQ(got->Pixels(), want.pixels);
        // Once the picture is drawn its draw function is gone, so a second read can't draw it
        // again.
        EXPECT_FALSE(got->draw);  // drawn once
    }
}

}  // namespace
}  // namespace app
