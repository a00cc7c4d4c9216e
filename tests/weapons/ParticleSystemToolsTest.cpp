/*
 * Records the start colours of a particle effect, overwrites them and restores them, on a small
 * tree whose systems each use a different form of colour. Recording and resetting walk the tree in
 * the same order, root first and then depth first, and match systems to colours by position alone.
 * Both skip inactive children while a colour change reaches them too, so the set of active
 * children must be the same at recording and at reset.
 */
#include "weapons/ParticleSystemTools.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

using platform::Color;
using platform::MinMaxGradient;
using platform::ParticleSystem;

// Yellow to red while alpha fades from 1 to 0, so a restored gradient can be checked for its
// colour keys and its alpha keys.
platform::Gradient Fire() {
    platform::Gradient g;
    g.colorKeys = {{{1, 1, 0, 1}, 0.0f}, {{1, 0, 0, 1}, 1.0f}};
    g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    return g;
}

// root (gradient)
//   Spark (two colours)
//     Ember (colour)
//   Smoke (colour, inactive)
//   Glow (two gradients)
class ParticleSystemToolsTest : public ::testing::Test {
  protected:
    // Children appear under their parent in the order of these calls, which is the order that the
    // recorded list follows.
    ParticleSystem& System(const char* name, platform::GameObject* parent, MinMaxGradient color) {
        ParticleSystem& ps = engine.CreateObject(name, parent).AddComponent<ParticleSystem>();
        ps.startColor = color;
        return ps;
    }

    platform::Engine engine;
    // The members are built in declaration order, so each parent must stand above the systems that
    // name it as theirs.
    ParticleSystem& root = System("Effect", nullptr, MinMaxGradient::FromGradient(Fire()));
    ParticleSystem& spark = System("Spark", &root.gameObject(),
                                   MinMaxGradient::FromTwoColors({1, 0, 0, 1}, {0, 0, 1, 1}));
    ParticleSystem& ember =
        System("Ember", &spark.gameObject(), MinMaxGradient::FromColor({1, 0.5f, 0, 1}));
    ParticleSystem& smoke =
        System("Smoke", &root.gameObject(), MinMaxGradient::FromColor({0.3f, 0.3f, 0.3f, 1}));
    ParticleSystem& glow = System("Glow", &root.gameObject(),
                                  MinMaxGradient::FromTwoGradients(Fire(), platform::Gradient{}));
};

TEST_F(ParticleSystemToolsTest, RecordsTheRootThenActiveDescendantsDepthFirst) {
    smoke.gameObject().SetActive(false);
    // Four entries for five systems: Ember comes before Glow because Spark's branch is finished
    // first, and Smoke leaves no gap.
    const std::vector<MinMaxGradient> recorded = ParticleSystemTools::RecordStartColors(root);
    const std::vector<MinMaxGradient> expected = {root.startColor, spark.startColor,
                                                  ember.startColor, glow.startColor};
    EXPECT_EQ(recorded, expected);
}

TEST_F(ParticleSystemToolsTest, ChangeTwiceThenResetRestoresTheDesignedFormsButNotAnInactiveChild) {
    smoke.gameObject().SetActive(false);
    // Includes Smoke at index 3, so Glow is designed[4] here but only the fourth entry,
    // recorded[3], in the recorded list.
    const std::vector<ParticleSystem*> systems = {&root, &spark, &ember, &smoke, &glow};
    std::vector<MinMaxGradient> designed;
    for (ParticleSystem* ps : systems) designed.push_back(ps->startColor);
    const std::vector<MinMaxGradient> recorded = ParticleSystemTools::RecordStartColors(root);

    const Color first{0, 1, 0, 1};
    const Color second{0, 0, 1, 0.5f};
    ParticleSystemTools::ChangeParticleSystemColor(&root, first);
    for (ParticleSystem* ps : systems)
        EXPECT_EQ(ps->startColor, MinMaxGradient::FromColor(first)) << ps->gameObject().name();
    // The second change overwrites green with blue; restoring still works because the list was
    // recorded before the first one.
    ParticleSystemTools::ChangeParticleSystemColor(&root, second);

    ParticleSystemTools::ResetParticleSystemColor(&root, recorded);
    EXPECT_EQ(root.startColor.mode, MinMaxGradient::Mode::Gradient);
    EXPECT_EQ(root.startColor, designed[0]);
    EXPECT_EQ(spark.startColor, designed[1]);
    EXPECT_EQ(ember.startColor, designed[2]);
    // Skipped by the reset, Smoke keeps the last colour it was given, which is the second and not
    // the first.
    EXPECT_EQ(smoke.startColor, MinMaxGradient::FromColor(second));
    EXPECT_EQ(glow.startColor, designed[4]);
}

TEST_F(ParticleSystemToolsTest, SystemsPastTheRecordedCountKeepTheirSetting) {
    const std::vector<MinMaxGradient> recorded = ParticleSystemTools::RecordStartColors(root);
    ParticleSystemTools::ChangeParticleSystemColor(&root, {0, 1, 0, 1});
    // Only two colours for five systems: the walk gives them to the root and Spark, and those
    // after them stay green.
    ParticleSystemTools::ResetParticleSystemColor(&root, {recorded[0], recorded[1]});
    EXPECT_EQ(root.startColor, recorded[0]);
    EXPECT_EQ(spark.startColor, recorded[1]);
    EXPECT_EQ(ember.startColor, MinMaxGradient::FromColor({0, 1, 0, 1}));
    EXPECT_EQ(glow.startColor, MinMaxGradient::FromColor({0, 1, 0, 1}));
}

// A hidden screen hides the whole effect: activity counts within the effect, so the effect
// still restores while it is out of sight.
TEST_F(ParticleSystemToolsTest, AnEffectHiddenWithItsParentStillResets) {
    platform::GameObject& screen = engine.CreateObject("Screen");
    // Hangs the root itself under another object, so hiding that object leaves every activeSelf
    // inside the effect untouched.
    root.gameObject().SetParent(&screen);
    const std::vector<MinMaxGradient> recorded = ParticleSystemTools::RecordStartColors(root);
    screen.SetActive(false);
    ParticleSystemTools::ChangeParticleSystemColor(&root, {0, 1, 0, 1});
    ParticleSystemTools::ResetParticleSystemColor(&root, recorded);
    EXPECT_EQ(spark.startColor, recorded[1]);
    // Smoke is active this time, so all five systems were recorded and the last entry is Glow's.
    EXPECT_EQ(glow.startColor, recorded.back());
}

}  // namespace
