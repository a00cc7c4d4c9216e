#include "app/scenes/WeaponTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/art/PictureMarks.h"
#include "app/art/SpriteArt.h"
#include "app/data/CatalogueLoader.h"
#include "platform/core/Engine.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponData.h"

namespace app {
namespace {

using platform::GameObject;

// A placed gun's muzzle and ejector lie on its picture where the picture marks them, as the
// scene renderer lays the picture out (centred on its object, a quarter unit a picture unit
// times its scale): the flash leaves each gun's own barrel, and a different one for each gun.
TEST(WeaponTemplatesTest, AGunsMuzzleAndEjectorSitWhereItsPictureMarksThem) {
    Catalogue c;
    ASSERT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    platform::Engine engine;
    AddWeaponAssets(engine, c);
    int placed = 0;
    float lowest = 1e9f, highest = -1e9f;
    for (const auto* list : {&c.rifles, &c.scifi})
        for (const auto& g : *list) {
            if (!g.hasModel) continue;
            SCOPED_TRACE(g.name);
            const auto* data = engine.resources().Get<WeaponData>(WeaponKey(g.name));
            ASSERT_TRUE(data && data->weaponPrefab);
            GameObject& model = engine.Instantiate(*data->weaponPrefab);
            const GameObject* body = model.FindDescendant("Body");
            ASSERT_NE(body, nullptr);
            const platform::Sprite* picture = body->GetComponent<platform::Image>()->sprite;
            ASSERT_NE(picture, nullptr);
            const platform::Vec3 at = body->transform().localPosition;
            const float w = picture->unitWidth() * body->transform().localScale.x * 0.25f;
            const float h = picture->unitHeight() * body->transform().localScale.y * 0.25f;
            // Where an object of the pivot lands in the picture's own units, y down.
            auto onPicture = [&](const char* name) {
                const platform::Vec3 p = model.FindDescendant(name)->transform().localPosition;
                return PictureMarks::Point{(p.x - at.x + w / 2) / w * picture->unitWidth(),
                                           (at.y + h / 2 - p.y) / h * picture->unitHeight()};
            };
            const std::string art = SpriteArt::ArtPath(g.name);
            const auto muzzle = PictureMarks::FindInFile(art, "muzzle");
            const auto port = PictureMarks::FindInFile(art, list == &c.scifi ? "vent" : "ejector");
            ASSERT_TRUE(muzzle && port);
            EXPECT_NEAR(onPicture("Muzzle").x, muzzle->x, 1e-3f);
            EXPECT_NEAR(onPicture("Muzzle").y, muzzle->y, 1e-3f);
            EXPECT_NEAR(onPicture("ShellEjector").x, port->x, 1e-3f);
            EXPECT_NEAR(onPicture("ShellEjector").y, port->y, 1e-3f);
            lowest = std::min(lowest, muzzle->y);
            highest = std::max(highest, muzzle->y);
            ++placed;
        }
    EXPECT_EQ(placed, 10);
    EXPECT_GT(highest - lowest, 0.5f);  // not one point for every gun
}

// What comes out of the port at a shot: a rifle throws a spent case; a sci-fi gun throws none
// but vents a burst of glow and a wisp of steam, both rising from the vent.
TEST(WeaponTemplatesTest, RiflesThrowACaseAndSciFiGunsVentAPuff) {
    using platform::ParticleSystem;
    Catalogue c;
    ASSERT_TRUE(CatalogueLoader::LoadFile(WEAPONSIM_DATA_DIR "/catalogue.json", c));
    platform::Engine engine;
    AddWeaponAssets(engine, c);
    for (const auto* list : {&c.rifles, &c.scifi})
        for (const auto& g : *list) {
            if (!g.hasModel) continue;
            SCOPED_TRACE(g.name);
            const auto* data = engine.resources().Get<WeaponData>(WeaponKey(g.name));
            GameObject& model = engine.Instantiate(*data->weaponPrefab);
            const platform::Prefab* port =
                model.GetComponent<WeaponController>()->shellEjectionPrefab;
            ASSERT_NE(port, nullptr);
            GameObject& copy = engine.Instantiate(*port);
            copy.GetComponent<ParticleSystem>()->Play();
            engine.Step(1.0f / 60);
            engine.Step(1.0f / 60);
            std::vector<ParticleSystem*> systems;
            copy.GetComponentsInChildren(systems);
            int cases = 0, glow = 0, steam = 0;
            for (const ParticleSystem* ps : systems) {
                if (ps->aliveCount() == 0) continue;
                (ps->look == ParticleSystem::Look::Piece   ? cases
                 : ps->look == ParticleSystem::Look::Smoke ? steam
                                                           : glow) += ps->aliveCount();
                for (const auto& p : ps->particles())
                    if (p.alive) {
                        EXPECT_GT(p.velocity.y, 0.0f) << "out of the port, upwards";
                    }
            }
            if (list == &c.rifles) {
                EXPECT_EQ(cases, 1);
                EXPECT_EQ(glow + steam, 0);
            } else {
                EXPECT_EQ(cases, 0);
                EXPECT_GT(glow, 0);
                EXPECT_GT(steam, 0);
            }
        }
}

}  // namespace
}  // namespace app
